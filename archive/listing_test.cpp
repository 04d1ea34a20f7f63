#include "archive/listing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "testkit/test_fixtures.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using fixture::Bytes;
using fixture::BytesOf;

namespace {

ArchiveListing list(const Bytes& bytes) {
    MemoryArchive archive{bytes.data(), uint32_t(bytes.size()), 0};
    return ListArchiveEntries(&archive);
}

// The first file block of a fixture follows the marker and the main header.
constexpr size_t FirstBlock = rar::MarkerSize + rar::MainHeaderSize;

Bytes twoEntries() {
    return fixture::BuildArchive({{.name = "a", .data = BytesOf("alpha")}, {.name = "b", .data = BytesOf("beta")}});
}

// The start of the second file block of twoEntries().
constexpr size_t SecondBlock = FirstBlock + rar::FileHeaderSize + 1 + 5;

Bytes withTail(Bytes bytes, const Bytes& tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes withHeaderSize(Bytes bytes, size_t block, uint16_t size) {
    bytes[block + rar::HeaderSizeOffset] = uint8_t(size);
    bytes[block + rar::HeaderSizeOffset + 1] = uint8_t(size >> 8);
    return bytes;
}

Bytes flipped(Bytes bytes, size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
}

// An end block: the archive's last block, 7 bytes.
const Bytes endBlock = {0, 0, rar::EndBlock, 0, 0, 7, 0};

}  // namespace

// The header CRC covers the fixed part, the name and the fields after it; one
// flipped byte anywhere in it marks the entry, and only that entry.
TEST(ListArchiveEntries, FlagsHeadersWhoseCrcDoesNotMatch) {
    const Bytes intact = twoEntries();
    const Bytes longer = fixture::BuildArchive(
        {{.name = "a", .data = BytesOf("alpha"), .extraHeader = {1, 2, 3, 4}}, {.name = "b", .data = BytesOf("beta")}});
    struct Case {
        const char* what;
        Bytes archive;
        bool firstBroken, secondBroken;
    } cases[] = {
        {"intact", intact, false, false},
        {"intact, with fields after the name", longer, false, false},
        {"header CRC itself", flipped(intact, FirstBlock + rar::HeaderCrcOffset), true, false},
        {"file time", flipped(intact, FirstBlock + rar::FileTimeOffset), true, false},
        {"name", flipped(intact, FirstBlock + rar::FileNameOffset), true, false},
        {"field after the name", flipped(longer, FirstBlock + rar::FileNameOffset + 1 + 2), true, false},
        {"second entry's attributes", flipped(intact, SecondBlock + rar::FileAttributesOffset), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ArchiveListing listing = list(c.archive);
        EXPECT_TRUE(listing.ok) << (listing.problem ? listing.problem : "");
        if (listing.entries.size() != 2) {
            ADD_FAILURE() << listing.entries.size() << " entries";
            continue;
        }
        EXPECT_EQ(listing.entries[0].headerBroken, c.firstBroken);
        EXPECT_EQ(listing.entries[1].headerBroken, c.secondBroken);
    }
}

// Archives written by real RAR versions: headers with an embedded file
// comment, whose CRC leaves the comment out, and with extended times, whose
// CRC covers them, are all intact.
TEST(ListArchiveEntries, ConformanceHeadersAreIntact) {
    struct Case {
        const char* archive;
        size_t entries;
    } cases[] = {
        {"rar15-comment.rar", 2},  {"rar202-comment-nopsw.rar", 2}, {"rar202-comment-psw.rar", 2},
        {"rar29-normal.rar", 6},   {"stored-exttime.rar", 5},       {"test_v2.rar", 7},
        {"test_v2solid5.rar", 2},
    };
    for (const Case& c : cases) {
        std::ifstream in(fixture::ConformanceDir() + c.archive, std::ios::binary);
        if (!in) GTEST_SKIP() << "conformance archives not found in " << fixture::ConformanceDir();
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const ArchiveListing listing = list(bytes);
        EXPECT_TRUE(listing.ok) << c.archive << ": " << (listing.problem ? listing.problem : "");
        EXPECT_EQ(listing.entries.size(), c.entries) << c.archive;
        for (const ArchiveEntryInfo& e : listing.entries) EXPECT_FALSE(e.headerBroken) << c.archive << " " << e.name;
    }
}

// The walk stops both at the archive's end and at a block it cannot read; a
// listing that stopped at damage says so instead of losing the entries after it.
TEST(ListArchiveEntries, TellsDamageFromTheArchiveEnd) {
    const Bytes intact = twoEntries();
    const Bytes shortComment = fixture::RawBlock(rar::CommentBlock, Bytes(3, 7));
    struct Case {
        const char* what;
        Bytes archive;
        size_t entries;
        bool damaged;
    } cases[] = {
        {"ends after the last entry", intact, 2, false},
        {"ends with an end block", withTail(intact, endBlock), 2, false},
        {"a short comment block and an end block", withTail(withTail(intact, shortComment), endBlock), 2, false},
        {"header size below 7", withHeaderSize(intact, SecondBlock, 6), 1, true},
        {"cut inside the second header", cut(intact, SecondBlock + 20), 1, true},
        {"cut inside the second name", cut(intact, SecondBlock + rar::FileNameOffset), 1, true},
        {"cut inside the second entry's data", cut(intact, intact.size() - 1), 2, true},
        {"stray bytes after the last entry", withTail(intact, {1, 2, 3}), 2, true},
        {"a block cut off after the last entry", cut(withTail(intact, shortComment), intact.size() + 12), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ArchiveListing listing = list(c.archive);
        EXPECT_EQ(listing.ok, !c.damaged);
        EXPECT_EQ(listing.entries.size(), c.entries);
        if (c.damaged) {
            const std::string problem = listing.problem ? listing.problem : "";
            EXPECT_EQ(problem.rfind("damaged archive: ", 0), 0u) << problem;
        } else {
            EXPECT_EQ(listing.problem, nullptr);
        }
    }
}

// Names are found in a listing as ExtractEntry finds them: the first match,
// without regard to letter case, with any separator; never by a name longer
// than the reader keeps.
TEST(ListArchiveEntries, FindsNamesAsExtractionDoes) {
    const std::string fitting(rar::MaxNameSize, 'n'), longer(rar::MaxNameSize + 1, 'n');
    const Bytes bytes = fixture::BuildArchive({
        {.name = "skin/base.png", .data = BytesOf("first")},
        {.name = "skin\\base.png", .data = BytesOf("second")},
        {.name = "other", .data = BytesOf("third")},
        {.name = longer, .data = BytesOf("long")},
        {.name = fitting, .data = BytesOf("fits")},
    });
    const ArchiveListing listing = list(bytes);
    struct Case {
        std::string name;
        int64_t index;
    } cases[] = {
        {"SKIN\\BASE.PNG", 0}, {"skin_base.png", 0}, {"OTHER", 2}, {"skin/base.pn", -1},
        {"", -1},              {fitting, 4},         {longer, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindListedEntry(listing, c.name.c_str()), c.index) << c.name;
}
