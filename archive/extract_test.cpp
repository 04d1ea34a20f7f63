/*
 * Checks extraction end to end: archives are built in memory, some are then damaged byte by byte,
 * and the outcome, the contents and the exact problem text are compared. Most tests go through the
 * local extract(), which calls ExtractNamedEntry, copies the result into an Extracted and frees
 * the block, so the tests own no raw memory. The test by place calls the index functions directly
 * and frees their blocks itself. Many tests loop over a table of cases and print the case's label
 * when a check fails. The last test reads archives from disk and is skipped when the reference
 * file cannot be opened.
 */
#include "archive/extract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/crc32.h"
#include "testkit/test_fixtures.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using fixture::Bytes;
using fixture::BytesOf;
using fixture::Entry;

namespace {

// The outcome of one extraction, copied out so that it outlives the freed block. The problem is
// empty on success, which lets a table compare it with "" for the cases that succeed.
struct Extracted {
    bool ok = false;
    Bytes bytes;
    std::string problem;
    // Stays true on success, so a loop can expect it for every case without looking at ok first.
    bool nullOnFailure = true;
};

// Runs one extraction by name on a fresh MemoryArchive whose position is 0, so that calls on the
// same bytes do not affect each other through the position. The bytes are not copied and must
// outlive the call.
Extracted extract(const Bytes& archiveBytes, const char* name, const char* password = nullptr) {
    MemoryArchive archive{archiveBytes.data(), uint32_t(archiveBytes.size()), 0};
    uint8_t* out = reinterpret_cast<uint8_t*>(&archive);  // must be overwritten
    // Any value but 0 will do: a failure that left the size untouched would then show in
    // nullOnFailure.
    uint32_t size = 12345;
    Extracted result;
    const ExtractResult extracted = ExtractNamedEntry(&out, &size, name, &archive, password);
    result.ok = extracted.ok;
    if (result.ok) {
        EXPECT_EQ(extracted.problem, nullptr);
        // This holds for entries of no bytes too: success returns a block even when its length is
        // 0.
        EXPECT_NE(out, nullptr);
        result.bytes.assign(out, out + size);
    } else {
        // The promise of the header for failures: both outputs are reset, not only one of them.
        result.nullOnFailure = out == nullptr && size == 0;
        if (extracted.problem) result.problem = extracted.problem;
    }
    std::free(out);
    return result;
}

// Makes repeatable bytes that look random, from a linear congruential generator wrapping at 32
// bits. The same seed gives the same bytes. Bits 16 to 23 are taken because the lowest bits of
// such a generator repeat after a few steps. With seed 1 the first state is 0x41C67EA6, so the
// first byte is 0xC6.
Bytes pattern(size_t size, uint32_t seed = 1) {
    Bytes b(size);
    for (size_t i = 0; i < size; i++) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

}  // namespace

TEST(ExtractEntry, MarkersAndArchiveStart) {
    const Bytes good = fixture::BuildArchive({{.name = "a.txt", .data = BytesOf("hello")}});
    Bytes pexlar = fixture::BuildArchive({{.name = "a.txt", .data = BytesOf("hello")}}, {.pexlarMarker = true});
    Bytes old = good;
    // Byte 0 keeps its 'R', so these three bytes turn the marker into that of the old format,
    // which is recognised and refused with a message of its own.
    old[1] = 0x45, old[2] = 0x7E, old[3] = 0x5E;
    Bytes unknown = good;
    unknown[0] = 'M';
    // The cut archives end inside the start blocks: 6 bytes are one short of the 7-byte marker,
    // and 15 bytes hold the marker and only 8 of the 13 bytes of the main header. Both give the
    // same reason as an archive of no bytes.
    struct Case {
        const char* what;
        Bytes archive;
        bool ok;
        const char* problem;
    } cases[] = {
        {"RAR marker", good, true, ""},
        {"Pexlar marker", pexlar, true, ""},
        {"old format", old, false, "Attention: format as OLD detected! Can't handel archive!"},
        {"unknown marker", unknown, false,
         "unknown archive type (only plain RAR supported (normal and solid archives), SFX and Volumes "
         "are NOT supported!)"},
        {"shorter than a marker", Bytes(good.begin(), good.begin() + 6), false, "Not a RAR file"},
        {"no main header", Bytes(good.begin(), good.begin() + 15), false, "Not a RAR file"},
        {"empty", Bytes(), false, "Not a RAR file"},
    };
    for (const Case& c : cases) {
        const Extracted r = extract(c.archive, "a.txt");
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.problem, c.problem) << c.what;
        EXPECT_TRUE(r.nullOnFailure) << c.what;
        if (c.ok) {
            EXPECT_EQ(r.bytes, BytesOf("hello")) << c.what;
        }
    }
}

// The first two entries differ only in their separator and so have equal names for the reader. The
// second cannot be reached by name, whichever way the request is written.
TEST(ExtractEntry, NamesMatchWithoutCaseAndWithAnySeparator) {
    const Bytes archive = fixture::BuildArchive({
        {.name = "skin/base.png", .data = BytesOf("first")},
        {.name = "skin\\base.png", .data = BytesOf("second")},
        {.name = "other", .data = BytesOf("third")},
    });
    // An underscore in the request matches a separator as well. The whole name must match: one
    // letter less or a space more finds nothing.
    struct Case {
        const char* request;
        const char* expected;  // null: not found
    } cases[] = {
        {"SKIN\\BASE.PNG", "first"},  // equal names: the first wins
        {"skin_base.png", "first"},
        {"Skin/Base.Png", "first"},
        {"OTHER", "third"},
        {"skin/base.pn", nullptr},
        {"skin/base.png ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const Extracted r = extract(archive, c.request);
        EXPECT_EQ(r.ok, c.expected != nullptr) << c.request;
        if (c.expected) {
            EXPECT_EQ(r.bytes, BytesOf(c.expected)) << c.request;
        } else {
            EXPECT_EQ(r.problem, "entry not found") << c.request;
        }
    }
}

TEST(ExtractEntry, StoredEntries) {
    // 70000 bytes are more than 65536, so a length or count held in 16 bits anywhere on the way
    // would spoil the result.
    const Bytes big = pattern(70000);
    const Bytes archive = fixture::BuildArchive({
        {.name = "empty", .data = {}},
        {.name = "big", .data = big},
        {.name = "badcrc", .data = BytesOf("data"), .crc = 0x12345678u},
        {.name = "toolong", .data = BytesOf("short"), .unpackedSize = 9},
        {.name = "v12", .data = BytesOf("x"), .version = 12},
        {.name = "v21", .data = BytesOf("x"), .version = 21},
        {.name = "v13", .data = BytesOf("x"), .version = 13},
    });
    // Each call asks for a single entry of the same archive. The entries before it that would
    // fail, such as "badcrc" before "v13", do no harm, because the walk processes only the wanted
    // entry unless the archive is solid.
    EXPECT_TRUE(extract(archive, "empty").ok);
    EXPECT_TRUE(extract(archive, "empty").bytes.empty());
    EXPECT_EQ(extract(archive, "big").bytes, big);
    EXPECT_EQ(extract(archive, "badcrc").problem, "CRC32 error - file couldn't be decompressed correctly!");
    // The header promises 9 bytes while only the 5 of "short" are stored, so the size check
    // answers before any CRC is compared.
    EXPECT_EQ(extract(archive, "toolong").problem, "unpacked size can't come from the packed data!");
    // Versions 12 and 21 lie outside the accepted range and fail, while 13 passes. The three
    // entries are alike otherwise, so the version alone decides.
    EXPECT_EQ(extract(archive, "v12").problem, "unknown compression method");
    EXPECT_EQ(extract(archive, "v21").problem, "unknown compression method");
    EXPECT_EQ(extract(archive, "v13").bytes, BytesOf("x"));
}

// An unpacked size that the packed data present cannot produce fails before
// the output block is reserved: a few bytes must not reserve gigabytes.
TEST(ExtractEntry, SizesThePackedDataCannotProduceFailAtOnce) {
    const char* const refused = "unpacked size can't come from the packed data!";
    // Each step of a stream reads at least one bit and writes at most 260
    // bytes: a literal, one match of 258 bytes, then repeats of 1 bit each.
    std::vector<uint8_t> lengths(rar::LzLengthCount, 0);
    // The lengths must form complete codes. In the main alphabet 2, 1 and 2 bits give 1/4 + 1/2 +
    // 1/4 = 1, and the one bit goes to the repeat, the symbol used 40000 times. The two distance
    // codes of 1 bit give 1/2 + 1/2 = 1.
    lengths['a'] = 2;
    lengths[rar::RepeatLastMatch] = 1;
    lengths[rar::FirstNewMatch + 27] = 2;
    lengths[rar::MainAlphabet] = 1;
    lengths[rar::MainAlphabet + 1] = 1;
    lengths[rar::MainAlphabet + rar::DistanceAlphabet] = 1;
    fixture::StreamWriter dense;
    dense.lzTables(lengths);
    // The literal has to come first: the match copies from distance 1 and needs a byte to be
    // there.
    dense.literal('a');
    dense.newMatch(258, 1);
    for (int i = 0; i < 40000; i++) dense.repeatLastMatch();
    const Bytes denseStream = dense.finish();
    // One literal, then 40001 matches of 258 bytes (the new one and its 40000 repeats) make
    // 10320259 bytes.
    const Bytes denseData(1 + 258 * 40001, 'a');
    // The limit is 260 bytes per bit, and 240 is about 92 % of it. For 10320259 bytes the stream
    // may take at most 5375 bytes; the repeats alone take 40000 bits, or 5000 bytes, which leaves
    // some 375 for the tables and the rest. A stream that grew past this would no longer test the
    // check near its limit.
    ASSERT_GT(denseData.size(), denseStream.size() * 8 * 240) << "within 8 % of the largest expansion";

    // The compressed cases that fail have 4 packed bytes, which is 32 bits and at most 32 * 260 =
    // 8320 bytes of output, far below the sizes claimed. In one of them the header also claims
    // 0xFFFFFFFF packed bytes, so the check has to count the bytes present in the archive and not
    // those claimed. The last case guards the other side: a real stream near the limit must not be
    // refused.
    struct Case {
        const char* what;
        Entry entry;
        int cutArchiveBy;          // bytes taken off the archive's end
        uint32_t packedSizeField;  // written over the header's packed size when not 0
        const char* problem;       // null: extracts intact
    } cases[] = {
        {"stored, packed smaller than unpacked", {.name = "x", .data = BytesOf("short"), .unpackedSize = 9}, 0, 0, refused},
        {"stored, archive shorter than the data", {.name = "x", .data = pattern(5000)}, 1, 0, refused},
        {"compressed, gigabytes from a few bytes",
         {.name = "x", .data = BytesOf("a"), .packed = Bytes(4, 0), .method = rar::MethodFastest,
          .unpackedSize = 0xFFFFFFF0u},
         0, 0, refused},
        {"compressed, packed size beyond the archive",
         {.name = "x", .data = BytesOf("a"), .packed = Bytes(4, 0), .method = rar::MethodFastest,
          .unpackedSize = 1u << 30},
         0, 0xFFFFFFFFu, refused},
        {"compressed, the densest stream", {.name = "x", .data = denseData, .packed = denseStream, .method = rar::MethodFastest},
         0, 0, nullptr},
    };
    for (Case& c : cases) {
        Bytes archive = fixture::BuildArchive({c.entry});
        // The only file block follows the marker and the main header directly.
        const size_t header = rar::MarkerSize + rar::MainHeaderSize;
        if (c.packedSizeField != 0) {
            for (size_t i = 0; i < 4; i++)
                archive[header + rar::FilePackedSizeOffset + i] = uint8_t(c.packedSizeField >> (8 * i));
            // The header stays whole: its CRC covers the size.
            const uint32_t crc = ~Crc32Update(0xFFFFFFFFu, archive.data() + header + rar::HeaderCrcStart,
                                              rar::FileHeaderSize + 1 - rar::HeaderCrcStart);
            // The header keeps only the low 16 bits of the CRC, low byte first.
            archive[header] = uint8_t(crc), archive[header + 1] = uint8_t(crc >> 8);
        }
        // The data lies at the end of the archive, so taking one byte off leaves the header whole
        // and the data one byte short.
        archive.resize(archive.size() - c.cutArchiveBy);
        const Extracted r = extract(archive, "x");
        EXPECT_EQ(r.ok, c.problem == nullptr) << c.what;
        EXPECT_EQ(r.problem, c.problem ? c.problem : "") << c.what;
        if (!c.problem) {
            EXPECT_EQ(r.bytes, c.entry.data) << c.what;
        }
    }
}

TEST(ExtractEntry, DataStartsAtTheEndOfALongerHeader) {
    // Extra header fields after the name (extended times) are covered by the
    // header CRC and skipped before the data.
    const Bytes archive = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha"), .extraHeader = {1, 2, 3, 4, 5}},
        {.name = "b", .data = BytesOf("beta")},
    });
    // If the data were taken to start right after the name, "alpha" would be read 5 bytes too
    // early and fail its CRC. Finding "b" afterwards shows that the step to the next block counts
    // the longer header as well.
    EXPECT_EQ(extract(archive, "a").bytes, BytesOf("alpha"));
    EXPECT_EQ(extract(archive, "b").bytes, BytesOf("beta"));
}

TEST(ExtractEntry, BrokenHeaderCrcIsOnlyLogged) {
    Bytes archive = fixture::BuildArchive({{.name = "a", .data = BytesOf("alpha")}});
    // 7 bytes of marker and 13 of main header put the file block at 20, and its first two bytes
    // are the CRC. Flipping one of them leaves the size, method and name readable, so the entry
    // can still be extracted and its data checked by the CRC of the contents.
    archive[7 + 13] ^= 0xFF;  // the header CRC of the file block
    const Extracted r = extract(archive, "a");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, BytesOf("alpha"));
}

// A failed extraction reports its own entry's failure, not the broken header
// of an entry it passed over, nor that of its own header when its data fails.
TEST(ExtractEntry, FailureReasonIsTheFailingEntrysOwn) {
    Bytes archive = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "b", .data = BytesOf("beta"), .crc = 0x12345678},
    });
    const std::string crcError = "CRC32 error - file couldn't be decompressed correctly!";
    archive[7 + 13] ^= 0xFF;  // the header CRC of "a"
    // The walk passes the broken header of "a" first. What it noted there must not become the
    // reason reported for "b".
    EXPECT_EQ(extract(archive, "b").problem, crcError);
    // The second file block starts after the header of "a", with its name of 1 byte, and the 5
    // bytes of "alpha".
    const size_t second = 7 + 13 + rar::FileHeaderSize + 1 + 5;
    archive[second] ^= 0xFF;  // and that of "b"
    EXPECT_EQ(extract(archive, "b").problem, crcError);
    // This walk passes two broken headers and finds no match, and the reason is still that the
    // entry is missing.
    EXPECT_EQ(extract(archive, "c").problem, "entry not found");
}

// Extraction by place in the archive reaches entries whose names match an
// earlier entry's, which extraction by name never does.
TEST(ExtractEntry, ByPlaceInTheArchive) {
    // "a" and "A" are equal names for the reader, so only the index tells them apart. The third
    // entry has a wrong CRC, to show that a failure by index carries its reason too.
    const Bytes archive = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("first")},
        {.name = "A", .data = BytesOf("second")},
        {.name = "dir\\a", .data = BytesOf("third"), .crc = 0x12345678},
    });
    struct Case {
        // Index 3 is one past the last entry and must end like a name that is not there.
        uint32_t index;
        const char* expected;  // null: fails with `problem`
        const char* problem;
    } cases[] = {
        {0, "first", nullptr},
        {1, "second", nullptr},
        {2, nullptr, "CRC32 error - file couldn't be decompressed correctly!"},
        {3, nullptr, "entry not found"},
    };
    for (const Case& c : cases) {
        MemoryArchive memory{archive.data(), uint32_t(archive.size()), 0};
        uint8_t* out = nullptr;
        uint32_t size = 99;
        // The 1/0 of ExtractEntryAt and the result with its reason agree.
        EXPECT_EQ(ExtractEntryAt(&out, &size, c.index, &memory, nullptr), c.expected ? 1 : 0) << c.index;
        // Each successful call reserves a block of its own, so the first is freed before the
        // pointer is used again.
        std::free(out);
        out = nullptr;
        size = 99;
        // The first call moved the position, and the second must start from the same state to be
        // comparable.
        memory.position = 0;
        const ExtractResult result = ExtractIndexedEntry(&out, &size, c.index, &memory, nullptr);
        if (c.expected) {
            EXPECT_TRUE(result.ok) << c.index;
            EXPECT_EQ(result.problem, nullptr) << c.index;
            // EXPECT_TRUE above does not stop the test, and after a failure there is no block to
            // build the bytes from.
            if (result.ok) {
                EXPECT_EQ(Bytes(out, out + size), BytesOf(c.expected)) << c.index;
            }
        } else {
            EXPECT_FALSE(result.ok) << c.index;
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(size, 0u);
            EXPECT_STREQ(result.problem, c.problem) << c.index;
        }
        std::free(out);
    }
    // By name the same archive gives the first entry even when the request is spelled exactly like
    // the second.
    EXPECT_EQ(extract(archive, "A").bytes, BytesOf("first"));
}

TEST(ExtractEntry, WalkEndsOnSubBlocksAndBrokenBlocks) {
    const Bytes withSub = fixture::BuildArchive({{.name = "a", .data = BytesOf("alpha")}},
                                                {.tail = fixture::RawBlock(rar::SubBlock, Bytes(40, 0))});
    // The walk stops at "a" and never meets the sub-block behind it. Looking for "b" leads on to
    // the sub-block, which ends the walk with its own reason instead of "entry not found".
    EXPECT_TRUE(extract(withSub, "a").ok);
    EXPECT_EQ(extract(withSub, "b").problem, "Sorry, sub-headers not supported.");

    // A comment block is passed over on the way to the entry after it.
    const Bytes comment = fixture::RawBlock(rar::CommentBlock, Bytes(40, 7));
    Bytes passed = fixture::BuildArchive({}, {.tail = comment});
    const Bytes entry = fixture::BuildArchive({{.name = "b", .data = BytesOf("beta")}});
    // Leaves out the 20 bytes of marker and main header of the second archive, so that its file
    // block follows the comment block as part of one archive.
    passed.insert(passed.end(), entry.begin() + 20, entry.end());
    EXPECT_EQ(extract(passed, "b").bytes, BytesOf("beta"));

    // A header size below 7 ends the walk.
    Bytes tiny = fixture::BuildArchive({{.name = "a", .data = BytesOf("alpha")}});
    // The size field is two bytes, low byte first. With a size of 6 the block could not even hold
    // its own 7-byte head, and stepping by such sizes might never get on.
    tiny[20 + rar::HeaderSizeOffset] = 6;
    tiny[20 + rar::HeaderSizeOffset + 1] = 0;
    EXPECT_EQ(extract(tiny, "a").problem, "entry not found");

    // Sizes pointing far beyond the archive end the walk without reading there.
    Bytes huge = fixture::BuildArchive({{.name = "a", .data = BytesOf("alpha")}, {.name = "b", .data = BytesOf("beta")}});
    // The packed size becomes 4294967295. Added in 32 bits to the end of the header it would wrap
    // to one byte before that end and the walk would go on from there; the wider sum is held at
    // UINT32_MAX instead, beyond the archive.
    for (size_t i = 0; i < 4; i++) huge[20 + rar::FilePackedSizeOffset + i] = 0xFF;
    EXPECT_FALSE(extract(huge, "b").ok);
}

TEST(ExtractEntry, ArgumentsLongerThanTheBuffersAreRefused) {
    // One byte over the limit and exactly at the limit: the shorter name is what the longer one
    // would become if it were cut.
    const std::string longName(rar::MaxNameSize + 1, 'n');
    const std::string fittingName(rar::MaxNameSize, 'n');
    const Bytes archive = fixture::BuildArchive({
        {.name = fittingName, .data = BytesOf("fits")},
        {.name = longName, .data = BytesOf("long")},
    });
    EXPECT_EQ(extract(archive, fittingName.c_str()).bytes, BytesOf("fits"));
    // The archive does hold an entry of this name, but the request is refused before the archive
    // is read.
    EXPECT_FALSE(extract(archive, longName.c_str()).ok);
    // A stored name longer than the reader keeps never matches its cut form.
    const Bytes onlyLong = fixture::BuildArchive({{.name = longName, .data = BytesOf("long")}});
    // Here the stored name is the long one. Its kept part would equal the request, and only the
    // nameTooLong mark keeps them from matching.
    EXPECT_FALSE(extract(onlyLong, fittingName.c_str()).ok);

    const std::string longPassword(rar::MaxPasswordSize + 1, 'p');
    // The entry is not enciphered and needs no password, yet a password that does not fit is
    // refused all the same, because the arguments are checked before the walk.
    EXPECT_FALSE(extract(archive, fittingName.c_str(), longPassword.c_str()).ok);
}

TEST(ExtractEntry, EncipheredStoredEntries) {
    // Sizes around the 16-byte cipher block, the last block read through a
    // block of its own.
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 33u, 8200u}) {
        // The size serves as the seed too, so each round has different contents.
        const Bytes data = pattern(size, uint32_t(size));
        const Bytes archive = fixture::BuildArchive({
            {.name = "plain", .data = BytesOf("not enciphered")},
            {.name = "secret", .data = data, .password = "pass word"},
        });
        const Extracted first = extract(archive, "secret", "pass word");
        EXPECT_TRUE(first.ok) << size;
        EXPECT_EQ(first.bytes, data) << size;
        // The keys restart from the password on every extraction.
        EXPECT_EQ(extract(archive, "secret", "pass word").bytes, data) << size;
        // An entry of no bytes has nothing to decipher and passes its CRC with any password, so
        // wrong passwords can only be told from 1 byte up.
        if (size > 0) {
            // A missing password is not noticed as such: the data comes out wrong and the CRC of
            // the contents reports it.
            EXPECT_EQ(extract(archive, "secret").problem,
                      "CRC32 error - file couldn't be decompressed correctly!")
                << size;
            EXPECT_FALSE(extract(archive, "secret", "").ok) << size;
            // Passwords are compared with regard to case, unlike names.
            EXPECT_FALSE(extract(archive, "secret", "pass worD").ok) << size;
        }
        // A password given for an entry that is not enciphered has no effect, so one password can
        // be used for a mixed archive.
        EXPECT_EQ(extract(archive, "plain", "pass word").bytes, BytesOf("not enciphered")) << size;
    }
}

TEST(ExtractEntry, EachPasswordDeciphersWithItsOwnKeys) {
    // Keys set up for one password serve that password only, in whatever
    // order the archives come.
    const Bytes first = pattern(100, 1), second = pattern(100, 2);
    const Bytes archiveA = fixture::BuildArchive({{.name = "a", .data = first, .password = "password A"}});
    const Bytes archiveB = fixture::BuildArchive({{.name = "b", .data = second, .password = "password B"}});
    // The second round comes back to password A after B and the wrong ones were used, which would
    // show keys left over from an earlier call.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(extract(archiveA, "a", "password A").bytes, first) << round;
        EXPECT_FALSE(extract(archiveA, "a", "password B").ok) << round;
        EXPECT_EQ(extract(archiveB, "b", "password B").bytes, second) << round;
        EXPECT_FALSE(extract(archiveB, "b", "password A").ok) << round;
        // A password that is the start of another is a password of its own.
        EXPECT_FALSE(extract(archiveB, "b", "password").ok) << round;
    }
}

TEST(ExtractEntry, OldCipherIsNotSupported) {
    const Bytes archive = fixture::BuildArchive({{.name = "old", .data = BytesOf("sixteen bytes!!!"), .version = 15, .password = "pw"}});
    const Extracted r = extract(archive, "old", "pw");
    EXPECT_FALSE(r.ok);
    // The reason is fixed so that the refusal cannot be confused with a CRC error, which is what
    // deciphering with the wrong method would give.
    EXPECT_EQ(r.problem, "Old Crypt() not supported!");
}

namespace {

// Replaces *bytes with the whole file. Returns false, leaving *bytes as it was, only when the file
// cannot be opened; an empty file counts as read.
bool readFile(const std::string& path, Bytes* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// The outcomes of the conformance corpus of archives written by real RAR versions.
TEST(ExtractEntry, ConformanceArchives) {
    Bytes etalon;
    // Only the reference file decides whether the test is skipped. Once it is there, an archive
    // that cannot be read is a failure.
    if (!readFile(fixture::ConformanceDir() + "etalon.bin", &etalon))
        GTEST_SKIP() << "conformance archives not found in " << fixture::ConformanceDir();
    // Stops at once when the reference has another length, since every comparison with it would
    // then fail for the wrong reason.
    ASSERT_EQ(etalon.size(), 16384u);

    // Successes are checked against `equals` when it is set, and by `size` alone otherwise. A null
    // `problem` on a failing case means that only the failure itself is expected, not its text.
    struct Case {
        const char* archive;
        const char* entry;
        const char* password;
        bool ok;
        const Bytes* equals;   // the expected contents, when known in full
        uint32_t size;         // the expected size otherwise
        const char* problem;   // the reason of a failure, when fixed
    } cases[] = {
        {"test_v2.rar", "p0.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2.rar", "p1.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2.rar", "p2.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2.rar", "p3.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2.rar", "p4.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2.rar", "p5.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2.rar", "pMM.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2solid5.rar", "p5.bin", nullptr, true, &etalon, 0, nullptr},
        {"test_v2solid5.rar", "p5_solid.bin", nullptr, true, &etalon, 0, nullptr},
        {"rar2-unix-owner.rar", "file.txt", nullptr, true, nullptr, 4, nullptr},
        {"rar2-unix-owner.rar", "missing.txt", nullptr, false, nullptr, 0, "Sorry, sub-headers not supported."},
        {"rar202-comment-psw.rar", "FILE1.TXT", "password", true, nullptr, 7, nullptr},
        {"rar202-comment-psw.rar", "FILE2.TXT", "password", true, nullptr, 7, nullptr},
        {"rar202-comment-psw.rar", "FILE1.TXT", nullptr, false, nullptr, 0,
         "CRC32 error - file couldn't be decompressed correctly!"},
        {"rar202-comment-psw.rar", "FILE2.TXT", nullptr, false, nullptr, 0, nullptr},
        {"rar202-comment-nopsw.rar", "FILE1.TXT", nullptr, true, nullptr, 7, nullptr},
        {"rar202-comment-nopsw.rar", "FILE2.TXT", nullptr, true, nullptr, 7, nullptr},
        {"rar15-comment.rar", "FILE2.TXT", nullptr, true, nullptr, 8, nullptr},
        {"rar15-comment.rar", "FILE1.TXT", nullptr, false, nullptr, 0, nullptr},
        {"stored-exttime.rar", "test.txt", nullptr, true, nullptr, 20, nullptr},
        {"stored-exttime.rar", "testlink", nullptr, true, nullptr, 8, nullptr},
        {"stored-exttime.rar", "testdir\\test.txt", nullptr, true, nullptr, 20, nullptr},
        {"stored-exttime.rar", "testdir/test.txt", nullptr, true, nullptr, 20, nullptr},
        {"stored-exttime.rar", "TESTDIR_TEST.TXT", nullptr, true, nullptr, 20, nullptr},
        {"rar29-normal.rar", "testlink", nullptr, true, nullptr, 25, nullptr},
        {"rar29-normal.rar", "LibarchiveAddingTest.html", nullptr, false, nullptr, 0, "unknown compression method"},
    };
    for (const Case& c : cases) {
        Bytes archive;
        ASSERT_TRUE(readFile(fixture::ConformanceDir() + c.archive, &archive)) << c.archive;
        const Extracted r = extract(archive, c.entry, c.password);
        // Names both archive and entry, because the same entry name occurs in several archives.
        const std::string what = std::string(c.archive) + " " + c.entry;
        EXPECT_EQ(r.ok, c.ok) << what;
        EXPECT_TRUE(r.nullOnFailure) << what;
        if (c.ok) {
            if (c.equals) {
                EXPECT_EQ(r.bytes, *c.equals) << what;
            } else {
                EXPECT_EQ(r.bytes.size(), c.size) << what;
            }
        }
        // Passed over for successes as well, whose problem is null in the table.
        if (c.problem) {
            EXPECT_EQ(r.problem, c.problem) << what;
        }
    }
}
