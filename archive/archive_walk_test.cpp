#include "archive/archive_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packer/archive_writer.h"
#include "archive/listing.h"
#include "testkit/sample_data.h"
#include "testkit/test_fixtures.h"
#include "archive/unpack.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using fixture::Bytes;
using fixture::BytesOf;

namespace {

struct Outcome {
    bool ok = false;
    Bytes bytes;
    std::string problem;
    bool nullOnFailure = true;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << (o.ok ? "ok, " : "failed, ") << o.bytes.size() << " bytes, '" << o.problem << "'";
}

Outcome outcome(bool ok, uint8_t* out, uint32_t size, const char* problem) {
    Outcome o;
    o.ok = ok;
    if (o.ok) o.bytes.assign(out, out + size);
    else o.nullOnFailure = out == nullptr && size == 0;
    if (problem) o.problem = problem;
    std::free(out);
    return o;
}

// The entry at `index` extracted alone, walking from the archive's start.
Outcome alone(const Bytes& bytes, uint32_t index, const char* password) {
    MemoryArchive archive{bytes.data(), uint32_t(bytes.size()), 0};
    uint8_t* out = nullptr;
    uint32_t size = 0;
    const ExtractResult result = ExtractIndexedEntry(&out, &size, index, &archive, password);
    return outcome(result.ok, out, size, result.problem);
}

// The entries at `indexes` (in the archive's order) extracted in one walk.
std::vector<Outcome> walked(const Bytes& bytes, const std::vector<uint32_t>& indexes, const char* password) {
    MemoryArchive archive{bytes.data(), uint32_t(bytes.size()), 0};
    ArchiveWalk walk;
    std::vector<Outcome> outcomes;
    const ExtractResult started = StartArchiveWalk(walk, &archive, password);
    if (!started.ok) {
        for (size_t k = 0; k < indexes.size(); k++) outcomes.push_back({.problem = started.problem});
        return outcomes;
    }
    for (uint32_t index : indexes) {
        uint8_t* out = reinterpret_cast<uint8_t*>(&walk);  // must be overwritten
        uint32_t size = 12345;
        const ExtractResult result = ExtractWalkEntry(walk, index, &out, &size);
        outcomes.push_back(outcome(result.ok, out, size, result.problem));
    }
    return outcomes;
}

// Every entry of the archive (and one place past them) in one walk: each
// with the outcome it has extracted alone.
void expectWalkAsAlone(const Bytes& bytes, const char* password, const std::string& what) {
    MemoryArchive archive{bytes.data(), uint32_t(bytes.size()), 0};
    const size_t count = ListArchiveEntries(&archive).entries.size();
    std::vector<uint32_t> indexes;
    for (uint32_t i = 0; i <= count; i++) indexes.push_back(i);
    const std::vector<Outcome> outcomes = walked(bytes, indexes, password);
    for (uint32_t i = 0; i <= count; i++) EXPECT_EQ(outcomes[i], alone(bytes, i, password)) << what << " entry " << i;
}

std::vector<PackEntry> sampleEntries(size_t count) {
    std::vector<PackEntry> entries;
    for (size_t i = 0; i < count; i++) {
        PackEntry e;
        e.name = "file" + std::to_string(i) + ".txt";
        e.data = SampleData(AllSampleKinds[i % 5], 50 + (i * 373) % 2000, uint32_t(i));
        entries.push_back(std::move(e));
    }
    return entries;
}

Bytes packed(const std::vector<PackEntry>& entries, uint8_t method, bool solid, const std::string& password = "") {
    PackOptions o;
    o.method = method;
    o.solid = solid;
    o.password = password;
    o.audio = AudioChoice::Auto;
    return WriteArchive(entries, o);
}

}  // namespace

// Entries of every kind, intact and damaged, plain and solid: the walk gives
// each the outcome ExtractEntryAt gives it.
TEST(ArchiveWalk, EachEntryAsExtractedAlone) {
    std::vector<PackEntry> entries = sampleEntries(40);
    entries[7].data.clear();  // an empty entry restarts a solid stream
    for (bool solid : {false, true}) {
        for (uint8_t method : {uint8_t(0x30), uint8_t(0x31), uint8_t(0x35)}) {
            const std::string what = std::string(solid ? "solid" : "plain") + " method " + std::to_string(method);
            expectWalkAsAlone(packed(entries, method, solid), nullptr, what);
            const Bytes secret = packed(entries, method, solid, "pass word");
            expectWalkAsAlone(secret, "pass word", what + " enciphered");
            expectWalkAsAlone(secret, "wrong", what + " with a wrong password");
        }
    }

    // A damaged entry in the middle of a solid stream, a stored entry and an
    // entry of an unknown version among compressed ones.
    Bytes solid = packed(sampleEntries(12), 0x33, true);
    MemoryArchive archive{solid.data(), uint32_t(solid.size()), 0};
    const ArchiveListing listing = ListArchiveEntries(&archive);
    uint32_t at = rar::MarkerSize + rar::MainHeaderSize;
    for (size_t i = 0; i < 5; i++) at += rar::FileHeaderSize + uint32_t(listing.entries[i].name.size()) + listing.entries[i].packedSize;
    Bytes damaged = solid;
    damaged[at + rar::FileHeaderSize + listing.entries[5].name.size() + 9] ^= 0x40;
    ASSERT_FALSE(alone(damaged, 5, nullptr).ok);
    expectWalkAsAlone(damaged, nullptr, "damaged data");
    Bytes unknown = solid;
    unknown[at + rar::FileVersionOffset] = 40;
    ASSERT_EQ(alone(unknown, 8, nullptr).problem, "unknown compression method");
    expectWalkAsAlone(unknown, nullptr, "unknown version");

    // A size its packed data cannot give fails that entry alone; the solid
    // stream goes on through it.
    Bytes oversized = solid;
    for (size_t k = 0; k < 4; k++) oversized[at + rar::FileUnpackedSizeOffset + k] = 0xF0;
    ASSERT_EQ(alone(oversized, 5, nullptr).problem, "unpacked size can't come from the packed data!");
    ASSERT_TRUE(alone(oversized, 6, nullptr).ok);
    expectWalkAsAlone(oversized, nullptr, "size too large");

    // Entries flagged solid in an archive that is not: each starts from a new
    // decoder, without the tables of the entry before.
    std::vector<PackEntry> two = sampleEntries(2);
    two[1].data = SampleData(SampleKind::Random, 3000, 7);
    Bytes notSolid = packed(two, 0x31, true);
    notSolid[rar::MarkerSize + rar::FlagsOffset] &= uint8_t(~rar::MainSolid);
    ASSERT_FALSE(alone(notSolid, 1, nullptr).ok);
    expectWalkAsAlone(notSolid, nullptr, "solid entries in a plain archive");

    expectWalkAsAlone(fixture::BuildArchive({
                          {.name = "a", .data = BytesOf("alpha")},
                          {.name = "b", .data = BytesOf("beta"), .crc = 0x12345678},
                          {.name = "c", .data = BytesOf("x"), .version = 12},
                          {.name = "d", .data = BytesOf("short"), .unpackedSize = 9},
                          {.name = "e", .data = BytesOf("last")},
                      }, {.tail = fixture::RawBlock(rar::SubBlock, Bytes(40, 0))}),
                      nullptr, "stored entries and a sub-block");
    expectWalkAsAlone(Bytes(), nullptr, "empty");
    expectWalkAsAlone(BytesOf("Rar!\x1a\x07"), nullptr, "cut marker");
}

// An entry whose last match runs past its size fails; decoded as one passed
// over, the whole match lands in the window, and the solid entry after it
// copies from there.
TEST(ArchiveWalk, AnEntryAfterAnOverrunAsExtractedAlone) {
    fixture::StreamWriter first;
    first.defaultLzTables();
    for (uint8_t c : std::string("abc")) first.literal(c);
    first.newMatch(10, 3);  // the window: "abcabcabcabca", the entry ends after 5
    fixture::StreamWriter second;
    second.defaultLzTables();  // for its codes; the tables go on from the first entry
    second.bits = fixture::BitWriter{};
    second.newMatch(8, 8);
    const Bytes archive = fixture::BuildArchive(
        {
            {.name = "overrun", .data = BytesOf("abcab"), .packed = first.finish(), .method = rar::MethodFastest},
            {.name = "after", .data = BytesOf("cabcabca"), .packed = second.finish(), .method = rar::MethodFastest,
             .flags = rar::FileSolid},
        },
        {.solid = true});
    ASSERT_EQ(alone(archive, 0, nullptr).problem, "Fatal! Buffer overrun during decompression!");
    ASSERT_TRUE(alone(archive, 1, nullptr).ok);
    expectWalkAsAlone(archive, nullptr, "overrun");
}

TEST(ArchiveWalk, ConformanceArchivesAsExtractedAlone) {
    const std::string folder = fixture::ConformanceDir();
    std::error_code error;
    size_t archives = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        if (file.path().extension() != ".rar") continue;
        std::ifstream in(file.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = file.path().filename().string();
        expectWalkAsAlone(bytes, nullptr, name);
        expectWalkAsAlone(bytes, "password", name + " with a password");
        archives++;
    }
    if (archives == 0) GTEST_SKIP() << "conformance archives not found in " << folder;
}

// Each entry is decoded once: the decoder produces the archive's unpacked
// bytes once for a walk over every entry, and for a walk to some of a solid
// archive's entries the bytes up to the last one asked for.
TEST(ArchiveWalk, DecodesEachEntryOnce) {
    const std::vector<PackEntry> entries = sampleEntries(300);
    const Bytes solid = packed(entries, 0x31, true);
    std::vector<uint64_t> before(entries.size() + 1, 0);  // unpacked bytes of the entries before each
    for (size_t i = 0; i < entries.size(); i++) before[i + 1] = before[i] + entries[i].data.size();

    struct Case {
        const char* what;
        std::vector<uint32_t> indexes;
        uint64_t decoded;
    } cases[] = {
        {"every entry", {}, before.back()},
        {"three entries", {10, 100, 150}, before[151]},
        {"the first", {0}, before[1]},
    };
    for (uint32_t i = 0; i < entries.size(); i++) cases[0].indexes.push_back(i);
    for (const Case& c : cases) {
        const uint64_t start = DecodedByteCount();
        const std::vector<Outcome> outcomes = walked(solid, c.indexes, nullptr);
        EXPECT_EQ(DecodedByteCount() - start, c.decoded) << c.what;
        for (size_t k = 0; k < c.indexes.size(); k++)
            EXPECT_EQ(outcomes[k].bytes, entries[c.indexes[k]].data) << c.what << " entry " << c.indexes[k];
    }
}

TEST(ArchiveWalk, RefusesWhatItCannotDo) {
    const Bytes solid = packed(sampleEntries(5), 0x31, true);
    const std::string longPassword(rar::MaxPasswordSize + 1, 'p');
    EXPECT_EQ(walked(solid, {0}, longPassword.c_str())[0].problem, "name or password too long");

    const std::vector<Outcome> backwards = walked(solid, {3, 1, 4}, nullptr);
    EXPECT_TRUE(backwards[0].ok);
    EXPECT_EQ(backwards[1].problem, "entries are asked for in the archive's order");
    EXPECT_TRUE(backwards[1].nullOnFailure);
    EXPECT_TRUE(backwards[2].ok) << "the walk goes on";
}
