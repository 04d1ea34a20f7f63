// Round trips: archives written by the writer, read back by our reader.
#include "packer/compressor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "packer/archive_writer.h"
#include "archive/extract.h"
#include "testkit/sample_data.h"
#include "testkit/test_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds the outcome of one extraction. The flag and the bytes are kept apart so that an empty
// entry (ok, no bytes) can be told from a failed one.
struct Extracted {
    bool ok = false;
    Bytes data;
};

// Builds a fresh MemoryArchive per call, so no reading position carries over from one extraction
// to the next. An empty password is passed as null.
Extracted ExtractFrom(const Bytes& archiveBytes, const std::string& name, const std::string& password) {
    MemoryArchive archive{archiveBytes.data(), static_cast<uint32_t>(archiveBytes.size()), 0};
    uint8_t* out = nullptr;
    uint32_t size = 0;
    Extracted r;
    r.ok = ExtractEntry(&out, &size, name.c_str(), &archive, password.empty() ? nullptr : password.c_str()) == 1;
    // The bytes are copied before the reader's buffer is freed, whatever the result code; with no
    // buffer, data stays empty.
    if (out) r.data.assign(out, out + size);
    std::free(out);
    return r;
}

PackEntry Entry(const std::string& name, Bytes data) {
    PackEntry e;
    e.name = name;
    e.data = std::move(data);
    return e;
}

// Extracts every entry (in reverse order, so that a solid archive is walked
// from its start for each) and compares.
void ExpectRoundTrip(const std::vector<PackEntry>& entries, const PackOptions& options, const std::string& what) {
    // The archive is written once and then searched by name for each entry, so the names in a list
    // must differ.
    const Bytes archive = WriteArchive(entries, options);
    // The decrement sits in the condition because i is unsigned: three entries are visited as 2,
    // 1, 0, and an empty list ends the loop at once.
    for (size_t i = entries.size(); i-- > 0;) {
        const Extracted r = ExtractFrom(archive, entries[i].name, options.password);
        EXPECT_TRUE(r.ok) << what << ": " << entries[i].name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole byte vectors; the
        // message names the options and the entry instead.
        EXPECT_TRUE(r.data == entries[i].data) << what << ": " << entries[i].name << " differs";
    }
}

std::string Describe(const PackOptions& o) {
    // Indexed by the value of AudioChoice, so the order must stay Off, On, Auto.
    static const char* const audio[] = {"off", "on", "auto"};
    return "method " + std::to_string(o.method) + (o.solid ? " solid" : "") +
           (o.password.empty() ? "" : " enciphered") + " audio " + audio[static_cast<int>(o.audio)];
}

// Every combination of the writer's options.
std::vector<PackOptions> AllOptionCombinations() {
    std::vector<PackOptions> all;
    for (uint8_t method : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35})
        for (bool solid : {false, true})
            for (const char* password : {"", "Tr4ck3r#Nite"})
                for (AudioChoice audio : {AudioChoice::Off, AudioChoice::On, AudioChoice::Auto}) {
                    // Method 0x30 lies outside the methods that OptionsForMethod covers, so it is
                    // tried with one audio choice: 4 combinations, plus 5 * 2 * 2 * 3 = 60 for the
                    // others, 64 in all.
                    if (method == 0x30 && audio != AudioChoice::Off) continue;
                    PackOptions o;
                    o.method = method;
                    o.solid = solid;
                    o.password = password;
                    o.audio = audio;
                    all.push_back(o);
                }
    return all;
}

std::vector<PackEntry> MixedEntries() {
    std::vector<PackEntry> entries = {Entry("empty.bin", {}), Entry("one.bin", {0x5A})};
    for (uint32_t seed = 1; SampleKind kind : AllSampleKinds) {
        // The seed sets both length and content: the first kind gets 5977 bytes, the second 6954,
        // so no two kinds share a size.
        entries.push_back(Entry(std::string("data\\") + SampleName(kind), SampleData(kind, 5000 + seed * 977, seed)));
        seed++;
    }
    // A second empty entry stands between filled ones, so in a solid archive the decoder's state
    // must pass through it unchanged for last.txt to decode.
    entries.push_back(Entry("tail-empty", {}));
    entries.push_back(Entry("last.txt", SampleData(SampleKind::Text, 700, 99)));
    return entries;
}

}  // namespace

TEST(CompressorRoundTrip, EveryOptionCombinationOnEveryKindOfData) {
    const std::vector<PackEntry> entries = MixedEntries();
    for (const PackOptions& o : AllOptionCombinations()) ExpectRoundTrip(entries, o, Describe(o));
}

TEST(CompressorRoundTrip, EntriesLargerThanTheWindow) {
    // Text with copies of earlier stretches from up to 1.2 MB back, so that
    // matches reach far (and the far ones get the extra length) and the
    // window wraps.
    Bytes data = SampleData(SampleKind::Text, 1300000, 5);
    std::mt19937 rng(3);
    for (int i = 0; i < 400; i++) {
        const size_t to = 300000 + rng() % 1000000;
        // The distance back runs from 1 to the smaller of `to` and 1048575, so `from` cannot fall
        // below zero. With `to` at 1299999 the farthest source is 251424.
        const size_t from = to - (1 + rng() % std::min<size_t>(to, (1u << 20) - 1));
        const size_t n = 4 + rng() % 200;
        if (to + n <= data.size()) std::copy(data.begin() + from, data.begin() + from + n, data.begin() + to);
    }
    const Bytes audio = SampleData(SampleKind::Audio16, 1100000, 6);
    // The two passes differ in more than solidity: the solid one runs 0x31 with a password and no
    // audio coding over 2,400,000 bytes as one stream, the other 0x33 with automatic audio and a
    // fresh start per entry.
    for (bool solid : {false, true}) {
        PackOptions o;
        o.method = solid ? 0x31 : 0x33;
        o.solid = solid;
        o.password = solid ? "pw" : "";
        o.audio = solid ? AudioChoice::Off : AudioChoice::Auto;
        ExpectRoundTrip({Entry("big.txt", data), Entry("big.raw", audio)}, o, Describe(o));
    }
}

TEST(CompressorRoundTrip, SolidArchiveOfManySmallEntries) {
    std::vector<PackEntry> entries;
    for (int i = 0; i < 60; i++) {
        const SampleKind kind = AllSampleKinds[i % 5];
        // Sizes jump about below 3000: entry 0 is empty, entry 8 has 2984 bytes, entry 9 has 357.
        // The seed changes with i, so entries of the same kind are not plain copies.
        entries.push_back(Entry("skin\\file" + std::to_string(i), SampleData(kind, (i * 373) % 3000, 100 + i)));
    }
    for (const char* password : {"", "pw"}) {
        PackOptions o;
        o.method = 0x33;
        o.solid = true;
        o.password = password;
        o.audio = AudioChoice::Auto;
        const Bytes solid = WriteArchive(entries, o);
        o.solid = false;
        EXPECT_LT(solid.size(), WriteArchive(entries, o).size()) << "solid should pack smaller";
        // The flag was cleared to measure the separate form; it must be set again, or the round
        // trip below would check the wrong archive.
        o.solid = true;
        ExpectRoundTrip(entries, o, Describe(o));
    }
}

TEST(CompressorRoundTrip, PropertyRandomSizesAndContents) {
    std::mt19937 rng(20240506);
    for (int round = 0; round < 24; round++) {
        std::vector<PackEntry> entries;
        const int count = 1 + rng() % 4;
        for (int i = 0; i < count; i++) {
            Bytes data;
            // About a quarter of the entries stay under 16 bytes and may be empty, in which case
            // the loop below adds nothing; the rest go up to 59999.
            const size_t size = (rng() % 4 == 0) ? rng() % 16 : rng() % 60000;
            // Stretches of different kinds in one entry.
            while (data.size() < size) {
                const Bytes part = SampleData(AllSampleKinds[rng() % 5], 1 + rng() % 9000, rng());
                data.insert(data.end(), part.begin(), part.end());
            }
            // The last stretch can overshoot by up to 8999 bytes, so the surplus is cut off here.
            data.resize(size);
            entries.push_back(Entry("e" + std::to_string(i), std::move(data)));
        }
        PackOptions o;
        // Options are drawn independently, so 0x30 can meet an audio choice that
        // AllOptionCombinations leaves out.
        o.method = static_cast<uint8_t>(0x30 + rng() % 6);
        o.solid = rng() % 2;
        // One character from '!' to 'z', repeated 1 to 20 times, in about half of the rounds.
        o.password = rng() % 2 ? std::string(1 + rng() % 20, static_cast<char>('!' + rng() % 90)) : "";
        o.audio = static_cast<AudioChoice>(rng() % 3);
        ExpectRoundTrip(entries, o, "round " + std::to_string(round) + ": " + Describe(o));
    }
}

TEST(CompressorRoundTrip, DeterministicOutput) {
    const std::vector<PackEntry> entries = MixedEntries();
    for (const PackOptions& o : AllOptionCombinations()) {
        // Narrows the run to three combinations, methods 0x33 to 0x35, with solid, password and
        // automatic audio all on. Writing twice in one process would expose output that depends on
        // leftover state or fresh random values.
        if (o.solid && o.method >= 0x33 && !o.password.empty() && o.audio == AudioChoice::Auto) {
            EXPECT_EQ(WriteArchive(entries, o), WriteArchive(entries, o)) << Describe(o);
        }
    }
}

// Streams made with small blocks use every kind of symbol; they decode with
// our reader as one entry and as two solid entries.
TEST(CompressorStreams, EverySymbolKindDecodes) {
    Bytes data;
    for (SampleKind kind : {SampleKind::Text, SampleKind::Audio16, SampleKind::Repetitive, SampleKind::Module,
                            SampleKind::Text, SampleKind::Audio16})
        for (const uint8_t b : SampleData(kind, 20000, static_cast<uint32_t>(data.size()))) data.push_back(b);
    for (bool optimal : {false, true}) {
        CompressorOptions options = OptionsForMethod(optimal ? 0x35 : 0x33, AudioChoice::Auto);
        // Blocks of 4096 bytes give about five per 20000-byte stretch, so the choice between LZ
        // and audio mode comes up often enough for switches both ways.
        options.blockSize = 4096;
        Compressor c;
        StartCompressor(c, data.data(), data.size(), options);
        // The cut falls inside the third stretch (bytes 40000 to 59999), so the second entry
        // starts in the middle of repetitive data and can match back into the first.
        const size_t half = 50000;
        const Bytes first = CompressEntry(c, half, false);
        // Must follow the first call, since it continues from the compressor's position and state.
        // Padding is requested here and not above, so both forms of ending get decoded.
        const Bytes second = CompressEntry(c, data.size() - half, true);
        // The counters belong to the compressor, so they cover both entries together.
        const CompressorStats& s = c.stats;
        EXPECT_GT(s.mainSymbols[rar::RepeatLastMatch], 0u);
        for (uint32_t k = 0; k < rar::OldDistanceCount; k++) EXPECT_GT(s.mainSymbols[rar::FirstOldDistance + k], 0u) << k;
        uint64_t shortMatches = 0, newMatches = 0, literals = 0;
        for (uint32_t k = 0; k < rar::ShortMatchCount; k++) shortMatches += s.mainSymbols[rar::FirstShortMatch + k];
        for (uint32_t k = rar::FirstNewMatch; k < rar::MainAlphabet; k++) newMatches += s.mainSymbols[k];
        for (uint32_t k = 0; k < 256; k++) literals += s.mainSymbols[k];
        EXPECT_GT(shortMatches, 0u);
        EXPECT_GT(newMatches, 0u);
        EXPECT_GT(literals, 0u);
        EXPECT_GT(s.mainSymbols[rar::TableSwitch], 0u);
        EXPECT_GT(s.audioSwitches, 0u);
        EXPECT_GT(s.audioSymbols, 0u);
        // One set would merely show that the stream began; more than one shows LZ tables being
        // replaced along the way.
        EXPECT_GT(s.lzTableSets, 1u);

        const Bytes firstData(data.begin(), data.begin() + half), secondData(data.begin() + half, data.end());
        fixture::Entry a, b;
        a.name = "a", a.data = firstData, a.packed = first, a.method = 0x33;
        b.name = "b", b.data = secondData, b.packed = second, b.method = 0x33;
        // The second entry was coded against the tables, distances and window left by the first,
        // so it must be marked solid; a decoder starting cleared could not read it.
        b.flags = rar::FileSolid;
        a.password = b.password = "pw";
        fixture::Options solid;
        solid.solid = true;
        const Bytes archive = fixture::BuildArchive({a, b}, solid);
        for (const auto& [name, expected] : {std::pair{"a", firstData}, std::pair{"b", secondData}}) {
            const Extracted r = ExtractFrom(archive, name, "pw");
            EXPECT_TRUE(r.ok) << name << (optimal ? " optimal" : " lazy");
            EXPECT_TRUE(r.data == expected) << name;
        }
    }
}

// An entry that is a single match gets a table set in which the switch (269)
// has the all-zero code; the padding after it in an enciphered solid archive
// must still leave the next entry its tables.
TEST(CompressorStreams, SingleMatchEntriesInEncipheredSolidArchive) {
    const Bytes random = SampleData(SampleKind::Random, 300, 8);
    for (size_t n = 100; n <= 250; n += 10) {
        // Entry b repeats the start of a, which is 300 bytes long, so the match lies exactly 300
        // bytes back. Stepping n from 100 to 250 tries 16 match lengths.
        std::vector<PackEntry> entries = {Entry("a", random), Entry("b", Bytes(random.begin(), random.begin() + n)),
                                          Entry("c", SampleData(SampleKind::Text, 500, 9))};
        PackOptions o;
        o.method = 0x33;
        o.solid = true;
        o.password = "k";
        ExpectRoundTrip(entries, o, "copy of " + std::to_string(n));
    }
}
