/*
 * Packs small sets of entries and reads the resulting bytes back at their offsets in the archive,
 * without unpacking compressed data. FileBlocks walks the headers by their own size fields and
 * checks their CRCs, and the tests then compare flags, methods and sizes with what the options
 * call for. Other tests compare whole archives, to show that equal input gives equal bytes and
 * that a progress callback changes nothing. Entry gives its entries a fixed time, so no result
 * depends on the clock.
 */
#include "packer/archive_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "archive/crc32.h"

namespace {

// Little-endian, low byte first, matching Put16 and Put32 in the writer. The index is not checked,
// so callers must stay within the archive.
uint32_t Get16(const std::vector<uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) { return Get16(d, at) | (Get16(d, at + 2) << 16); }

// start is the offset of the header's CRC field, so the entry's packed data begins at start +
// headerSize.
struct Block {
    size_t start;
    uint32_t flags, headerSize, packedSize;
};

// The file blocks of an archive, checking every header CRC on the way.
std::vector<Block> FileBlocks(const std::vector<uint8_t>& a) {
    std::vector<Block> blocks;
    // The first file block follows the 7-byte marker and the 13-byte main header, at offset 20.
    size_t p = rar::MarkerSize + rar::MainHeaderSize;
    while (p < a.size()) {
        Block b{p, Get16(a, p + 3), Get16(a, p + 5), Get32(a, p + 7)};
        EXPECT_EQ(a[p + 2], rar::FileBlock);
        // The CRC covers the header from its type byte on, leaving out the two bytes that hold the
        // CRC itself. Checks here are EXPECT because gtest's ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(Get16(a, p), Crc32(&a[p + 2], b.headerSize - 2) & 0xFFFF);
        blocks.push_back(b);
        p += b.headerSize + b.packedSize;
    }
    // The sizes must add up exactly: a wrong packed or header size makes the walk stop short of or
    // beyond the end, or land on bytes that are not a file block.
    EXPECT_EQ(p, a.size());
    return blocks;
}

PackEntry Entry(const std::string& name, const std::string& text) {
    PackEntry e;
    e.name = name;
    e.data.assign(text.begin(), text.end());
    e.dosTime = DosTime(2024, 5, 6, 7, 8, 10);
    return e;
}

}  // namespace

TEST(ArchiveWriter, StoredArchiveLayout) {
    const std::vector<PackEntry> entries = {Entry("skin\\base.png", "hello"), Entry("b", "")};
    const std::vector<uint8_t> a = WriteArchive(entries, PackOptions{});
    ASSERT_GE(a.size(), 20u);
    EXPECT_TRUE(std::equal(rar::RarMarker.begin(), rar::RarMarker.end(), a.begin()));
    EXPECT_EQ(a[9], rar::MainBlock);
    EXPECT_EQ(Get16(a, 10), 0u);  // not solid
    EXPECT_EQ(Get16(a, 12), rar::MainHeaderSize);
    // The main header starts at offset 7 with its CRC, so the covered part is the remaining 11 of
    // its 13 bytes, from offset 9.
    EXPECT_EQ(Get16(a, 7), Crc32(&a[9], 11) & 0xFFFF);
    const std::vector<Block> blocks = FileBlocks(a);
    ASSERT_EQ(blocks.size(), 2u);
    const size_t h = blocks[0].start;
    EXPECT_EQ(blocks[0].flags, rar::LongBlock | rar::FileDictionary1M);
    // 32 fixed bytes plus the 13 characters of the stored name, which has no terminator; the data
    // follows directly at h + 45.
    EXPECT_EQ(blocks[0].headerSize, 32u + 13);
    EXPECT_EQ(blocks[0].packedSize, 5u);
    EXPECT_EQ(Get32(a, h + rar::FileUnpackedSizeOffset), 5u);
    EXPECT_EQ(Get32(a, h + rar::FileCrcOffset), Crc32(reinterpret_cast<const uint8_t*>("hello"), 5));
    // The time set by Entry: 2024 is year 44 counted from 1980, and 10 seconds are stored as 5
    // because the field counts in steps of two.
    EXPECT_EQ(Get32(a, h + rar::FileTimeOffset), (44u << 25) | (5u << 21) | (6u << 16) | (7u << 11) | (8u << 5) | 5);
    EXPECT_EQ(a[h + rar::FileVersionOffset], 20);
    EXPECT_EQ(a[h + rar::FileMethodOffset], rar::MethodStored);
    EXPECT_EQ(Get32(a, h + rar::FileAttributesOffset), 0x20u);
    EXPECT_EQ(std::string(a.begin() + h + 32, a.begin() + h + 45), "skin\\base.png");
    EXPECT_EQ(std::string(a.begin() + h + 45, a.begin() + h + 50), "hello");
    EXPECT_EQ(blocks[1].packedSize, 0u);
}

// In flags, 4 marks an enciphered entry and 0x10 one that continues the solid stream. The first
// entry never carries 0x10, having nothing before it to continue.
TEST(ArchiveWriter, FlagsAndMethodsPerOption) {
    // Outside a solid archive the short entries do not shrink and are kept
    // stored; the long repetitive one is compressed.
    const std::vector<PackEntry> entries = {Entry("a", "first entry, first entry"), Entry("b", ""),
                                            Entry("c", "third entry"), Entry("d", "x"),
                                            Entry("e", std::string(3000, 'z'))};
    struct Case {
        uint8_t method;
        bool solid;
        std::string password;
        std::vector<uint32_t> flags;  // beyond LongBlock and the dictionary size
        std::vector<uint8_t> methods;
    };
    const Case cases[] = {
        {0x30, false, "", {0, 0, 0, 0, 0}, {0x30, 0x30, 0x30, 0x30, 0x30}},
        {0x33, false, "", {0, 0, 0, 0, 0}, {0x30, 0x30, 0x30, 0x30, 0x33}},
        {0x33, false, "pw", {4, 4, 4, 4, 4}, {0x30, 0x30, 0x30, 0x30, 0x33}},
        // The empty entry is stored and the entry after it starts the stream afresh.
        {0x35, true, "", {0, 0x10, 0, 0x10, 0x10}, {0x35, 0x30, 0x35, 0x35, 0x35}},
        {0x31, true, "pw", {4, 0x14, 4, 0x14, 0x14}, {0x31, 0x30, 0x31, 0x31, 0x31}},
        {0x30, false, "pw", {4, 4, 4, 4, 4}, {0x30, 0x30, 0x30, 0x30, 0x30}},
    };
    for (const Case& c : cases) {
        PackOptions o;
        o.method = c.method;
        o.solid = c.solid;
        o.password = c.password;
        const std::vector<uint8_t> a = WriteArchive(entries, o);
        EXPECT_EQ(Get16(a, 10), c.solid ? rar::MainSolid : 0u);
        const std::vector<Block> blocks = FileBlocks(a);
        ASSERT_EQ(blocks.size(), entries.size());
        for (size_t i = 0; i < blocks.size(); i++) {
            SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " entry " << i);
            // The whole flag word is compared, so an unexpected extra bit fails as well as a
            // missing one.
            EXPECT_EQ(blocks[i].flags, rar::LongBlock | rar::FileDictionary1M | c.flags[i]);
            EXPECT_EQ(a[blocks[i].start + rar::FileMethodOffset], c.methods[i]);
            if (!c.password.empty()) {
                EXPECT_EQ(blocks[i].packedSize % 16, 0u);
            }
            if (c.methods[i] == 0x30 && !c.password.empty()) {
                // Stored data is padded up to whole cipher blocks: 24 bytes become 32, 11 become
                // 16, and an empty entry stays at 0.
                EXPECT_EQ(blocks[i].packedSize, (entries[i].data.size() + 15) / 16 * 16);
            }
        }
    }
}

TEST(ArchiveWriter, SameInputSameBytes) {
    std::vector<PackEntry> entries = {Entry("a.txt", std::string(5000, 'q') + "tail"), Entry("b.txt", "abcabcabc")};
    for (uint8_t method = 0x30; method <= 0x35; method++) {
        PackOptions o;
        o.method = method;
        // The method number also picks the other options: odd methods are solid, 0x34 is
        // enciphered and 0x32 lets the audio choice be made automatically, so six rounds touch
        // them all.
        o.solid = method & 1;
        o.password = method == 0x34 ? "secret" : "";
        o.audio = method == 0x32 ? AudioChoice::Auto : AudioChoice::Off;
        EXPECT_EQ(WriteArchive(entries, o), WriteArchive(entries, o)) << int(method);
    }
}

TEST(ArchiveWriter, EnciphersWithThePassword) {
    const std::vector<PackEntry> entries = {Entry("a", "some text that is long enough for two blocks")};
    PackOptions plain, one, other;
    one.password = "one";
    other.password = "other";
    const std::vector<uint8_t> a = WriteArchive(entries, plain);
    const std::vector<uint8_t> b = WriteArchive(entries, one);
    const std::vector<uint8_t> c = WriteArchive(entries, other);
    // Skips the 32 fixed header bytes and the one-character name to reach the data. The offset
    // serves for c as well, whose header has the same length.
    const size_t data = FileBlocks(b)[0].start + 33;
    ASSERT_EQ(b.size(), c.size());
    // Headers are left out of the comparison: the password does not enter them, so a difference
    // must show in the data.
    EXPECT_NE(std::vector<uint8_t>(b.begin() + data, b.end()), std::vector<uint8_t>(c.begin() + data, c.end()));
    EXPECT_EQ(std::string(b.begin() + data, b.begin() + data + 4).find("some"), std::string::npos);
    EXPECT_EQ(b.size(), a.size() + 48 - 44);  // 44 bytes padded to 48
}

TEST(ArchiveWriter, DosTimeAndStoredName) {
    EXPECT_EQ(DosTime(1980, 1, 1, 0, 0, 0), (1u << 21) | (1u << 16));
    EXPECT_EQ(DosTime(1970, 6, 1, 12, 0, 0), DosTime(1980, 1, 1, 0, 0, 0));
    // The largest values of all fields: year 127, month 12, day 31, 23:59 and 29 for the seconds,
    // as 59 / 2 rounds down.
    EXPECT_EQ(DosTime(2107, 12, 31, 23, 59, 59), 0xFF9FBF7Du);
    EXPECT_EQ(DosTime(2200, 1, 1, 0, 0, 0), 0xFF9FBF7Du);
    // The odd second is lost: 31 / 2 gives 15, which reads back as 30.
    EXPECT_EQ(DosTime(2024, 2, 29, 13, 45, 31), (44u << 25) | (2u << 21) | (29u << 16) | (13u << 11) | (45u << 5) | 15);
    EXPECT_EQ(StoredName("skin/buttons/play.png"), "skin\\buttons\\play.png");
    EXPECT_EQ(StoredName("plain"), "plain");
}

// Progress is told block by block within an entry and after each entry, never
// going back, up to the size of all the entries' data; it changes nothing of
// the archive.
TEST(ArchiveWriter, ToldProgressUpToTheWholeSize) {
    std::string big;
    // Because 7919 and 10007 are primes, the numbers run through 10007 different values before
    // repeating, which keeps the lines varied.
    for (int i = 0; big.size() < 300000; i++) big += "line " + std::to_string(i * 7919 % 10007) + " of the text\n";
    const std::vector<PackEntry> entries = {Entry("a", "small"), Entry("big", big), Entry("empty", ""),
                                            Entry("z", "after the empty one")};
    // The lengths of "small", the big text, the empty entry (0) and "after the empty one". In the
    // solid rounds the last entry restarts the stream, so its block positions must be offset by
    // what came before to reach this total.
    const uint64_t total = 5 + big.size() + 19;
    for (const uint8_t method : {rar::MethodStored, uint8_t(0x31)}) {
        for (const bool solid : {false, true}) {
            SCOPED_TRACE(std::string(solid ? "solid" : "plain") + " method " + std::to_string(method));
            PackOptions o;
            o.method = method;
            o.solid = solid;
            std::vector<uint64_t> told;
            o.progress = [&](uint64_t done) { told.push_back(done); };
            const std::vector<uint8_t> archive = WriteArchive(entries, o);
            ASSERT_FALSE(told.empty());
            // Equal neighbours are allowed, and needed: the empty entry reports the same count as
            // the end of the big one.
            EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
            EXPECT_EQ(told.back(), total);
            EXPECT_NE(std::find(told.begin(), told.end(), 5 + big.size()), told.end()) << "after the big entry";
            // Both bounds are exclusive, so the reports made at the end of an entry do not count,
            // just those from inside the big one.
            const size_t within =
                std::count_if(told.begin(), told.end(), [&](uint64_t d) { return d > 5 && d < 5 + big.size(); });
            // Compares two truth values. A compressing method must report at least 300000 / 65536
            // = 4 times within the entry; a stored one runs no compressor and reports nothing
            // there, so the left side must be false.
            EXPECT_EQ(within >= big.size() / 65536, method != rar::MethodStored) << "blocks of the big entry";
            o.progress = nullptr;
            EXPECT_EQ(archive, WriteArchive(entries, o));
        }
    }
}
