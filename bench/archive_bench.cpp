// Speed of the archive writer and reader: extraction in MB of output per
// second, packing in MB of input per second, and the packed size of the
// etalon file against what a real RAR made of it at its best setting.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "packer/archive_writer.h"
#include "archive/extract.h"
#include "testkit/sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Mixed contents as the packages hold them: text, module, audio, repetitive.
Bytes MixedData(size_t size, uint32_t seed) {
    Bytes out;
    // `part` also counts the pieces skipped below, so a skipped kind is followed by the next one
    // and the loop moves on.
    for (uint32_t part = 0; out.size() < size; part++) {
        const SampleKind kind = AllSampleKinds[(part + seed) % 5];
        if (kind == SampleKind::Random && part % 10 != 0) continue;  // a little incompressible data
        // Each piece gets its own seed, so two pieces of one kind differ: seed 1, part 3 gives
        // 1003.
        const Bytes piece = SampleData(kind, 64 * 1024, seed * 1000 + part);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    // Pieces are asked for at 64 KB whatever the size wanted, so the last one usually overshoots
    // and is cut here.
    out.resize(size);
    return out;
}

// Times the extraction of one entry, which must come out with `expectedSize` bytes. The speed
// counts bytes delivered, not archive bytes read.
void Extract(benchmark::State& state, const Bytes& archive, const char* name, const char* password,
             size_t expectedSize) {
    for (auto _ : state) {
        // Made anew for each iteration, so every extraction starts from the same archive state.
        MemoryArchive a{archive.data(), static_cast<uint32_t>(archive.size()), 0};
        uint8_t* out = nullptr;
        uint32_t size = 0;
        if (ExtractEntry(&out, &size, name, &a, password) != 1 || size != expectedSize) {
            // SkipWithError does not leave the loop by itself, so the break has to follow.
            state.SkipWithError("extraction failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        // The extracted block belongs to the caller. Freeing it inside the loop is timed too, but
        // keeps memory from growing with the iterations.
        std::free(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expectedSize));
}

void BM_ExtractLz(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles the iteration
    // count. Static data and archives are built on the first call only, outside the timed loop.
    static const Bytes data = MixedData(4 << 20, 1);
    PackOptions o;
    o.method = 0x33;
    static const Bytes archive = WriteArchive({PackEntry{.name = "big.bin", .data = data}}, o);
    Extract(state, archive, "big.bin", nullptr, data.size());
}

void BM_ExtractAudio(benchmark::State& state) {
    static const Bytes data = SampleData(SampleKind::Audio16, 2 << 20, 2);
    PackOptions o;
    o.method = 0x33;
    o.audio = AudioChoice::On;
    static const Bytes archive = WriteArchive({PackEntry{.name = "tune.raw", .data = data}}, o);
    Extract(state, archive, "tune.raw", nullptr, data.size());
}

// The last of 200 entries of a solid archive: every entry before it is
// decompressed on the way.
void BM_ExtractSolid(benchmark::State& state) {
    static std::vector<PackEntry> entries;
    static size_t total = 0;
    // Filled on the first call only; a second filling would add to both the entries and `total`.
    if (entries.empty()) {
        for (int i = 0; i < 200; i++) {
            // Sizes run from 12000 to 12000 + 199 * 37 = 19363 bytes, and each entry has its own
            // seed, so no two are alike in size. Together they make 3136300 bytes.
            entries.push_back(PackEntry{.name = "file" + std::to_string(i), .data = MixedData(12000 + i * 37, 10 + i)});
            total += entries.back().data.size();
        }
    }
    PackOptions o;
    o.method = 0x33;
    o.solid = true;
    static const Bytes archive = WriteArchive(entries, o);
    // Extract checks and counts only the last entry's 19363 bytes. The call after it replaces that
    // count with the whole 3136300, so it must stay behind this one.
    Extract(state, archive, "file199", nullptr, entries.back().data.size());
    // Report the bytes decompressed, not only the entry delivered.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}

// Size and method match BM_ExtractLz, so comparing the two shows roughly what deciphering costs.
// The password must be the same in the options and in the call to Extract.
void BM_ExtractEnciphered(benchmark::State& state) {
    static const Bytes data = MixedData(4 << 20, 3);
    PackOptions o;
    o.method = 0x33;
    o.password = "Tr4ck3r#Nite";
    static const Bytes archive = WriteArchive({PackEntry{.name = "secret.bin", .data = data}}, o);
    Extract(state, archive, "secret.bin", "Tr4ck3r#Nite", data.size());
}

// The first argument is the method, the second switches the audio choice between Off (0) and Auto.
void BM_Pack(benchmark::State& state) {
    static const Bytes data = MixedData(1 << 20, 4);
    PackOptions o;
    o.method = static_cast<uint8_t>(state.range(0));
    o.audio = state.range(1) ? AudioChoice::Auto : AudioChoice::Off;
    const std::vector<PackEntry> entries = {PackEntry{.name = "mixed.bin", .data = data}};
    size_t packed = 0;
    for (auto _ : state) packed = WriteArchive(entries, o).size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    // Packed size over input size, so smaller is better. The whole archive counts, headers
    // included.
    state.counters["ratio"] = static_cast<double>(packed) / data.size();
}

std::string SharedDir() {
    // The environment variable wins over the directory compiled in. The name below is a macro that
    // the build must define as a string.
    if (const char* env = std::getenv("QUORREL_SHARED_DIR")) return env;
    return QUORREL_SHARED_DIR;
}

// Packed size of etalon.bin per method; a real RAR made 8182 bytes of it.
void BM_EtalonSize(benchmark::State& state) {
    std::ifstream in(SharedDir() + "/conformance/rar/etalon.bin", std::ios::binary);
    const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened also reads as empty, so this one check covers both cases.
    if (data.empty()) {
        state.SkipWithError("etalon.bin not found (set QUORREL_SHARED_DIR)");
        return;
    }
    PackOptions o;
    o.method = static_cast<uint8_t>(state.range(0));
    o.audio = state.range(1) ? AudioChoice::Auto : AudioChoice::Off;
    Compressor compressor;
    size_t packed = 0;
    for (auto _ : state) {
        // The compressor is reused, so it has to be started again for each iteration before it
        // packs the same data.
        StartCompressor(compressor, data.data(), data.size(), OptionsForMethod(o.method, o.audio));
        packed = CompressEntry(compressor, data.size(), false).size();
    }
    state.counters["packed"] = static_cast<double>(packed);
    // 1.0 means the same size as the real RAR's result and more means larger: 9000 bytes would
    // give 1.1. Unlike BM_Pack, only the compressed entry is counted, not a whole archive.
    state.counters["vs_8182"] = static_cast<double>(packed) / 8182;
}

}  // namespace

BENCHMARK(BM_ExtractLz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractEnciphered)->Unit(benchmark::kMillisecond);
// Six methods without audio and one more run of 0x33 with it, seven runs in all.
BENCHMARK(BM_Pack)->ArgsProduct({{0x30, 0x31, 0x32, 0x33, 0x34, 0x35}, {0}})->Args({0x33, 1})->Unit(benchmark::kMillisecond);
// Every method is paired with both audio choices, ten runs in all.
BENCHMARK(BM_EtalonSize)->ArgsProduct({{0x31, 0x32, 0x33, 0x34, 0x35}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
