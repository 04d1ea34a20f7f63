/*
 * Runs the archive reader's list, extract and test commands inside the test process and checks
 * their exit status, their output and the files they leave. Archives come from the project's own
 * packer or, where a test needs odd names, false checksums or broken blocks, from the hand-built
 * fixtures, and are saved in a scratch folder before a command opens them by path. The fixture's
 * run helper captures standard output; a test that looks at messages captures standard error
 * around that call itself. The password variable belongs to the whole process, so it is cleared
 * before and after each test.
 */
#include "tools/archive_commands.h"
#include "tools/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/unpack.h"
#include "base/file_names.h"
#include "packer/archive_writer.h"
#include "testkit/scratch_folder.h"
#include "testkit/test_fixtures.h"
#include "tools/printable_name.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fs = std::filesystem;

namespace {

// A scratch folder with one archive of two entries, removed at the end.
struct ArchiveCommandsTest : testing::Test {
    // Must stay above `dir`, which is initialised from it: members are built in the order they are
    // declared.
    ScratchFolder scratch{"quorrel-archive-commands"};
    fs::path dir = scratch.path;
    const std::string text = "The quick brown fox jumps over the lazy dog. ";
    std::string big;

    void SetUp() override {
        // Each round adds the 45 characters of the sentence and its own number, so the text
        // compresses well without being one repeated block: 400 × 45 characters plus 1090 digits
        // make 19090 bytes.
        for (int i = 0; i < 400; i++) big += text + std::to_string(i);
        ::unsetenv("QUORREL_PASSWORD");
    }
    // Runs also after a failed ASSERT, so a password set in the middle of a test cannot reach the
    // next one.
    void TearDown() override {
        ::unsetenv("QUORREL_PASSWORD");
    }

    // Packs the pair of entries many tests share: a short one at the top and a longer one whose
    // stored name has a backslash, which lets callers check how the separator is treated. Returns
    // the path of the saved archive.
    std::string writeArchive(const std::string& name, const std::string& password) {
        PackOptions options;
        options.method = 0x33;
        options.password = password;
        std::vector<PackEntry> entries(2);
        entries[0].name = "a.txt";
        entries[0].data.assign(text.begin(), text.end());
        entries[1].name = "docs\\big.txt";
        entries[1].data.assign(big.begin(), big.end());
        return saveArchive(name, WriteArchive(entries, options));
    }

    // Writes the bytes of an archive into the scratch folder; returns its path.
    std::string saveArchive(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = (dir / name).string();
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before a command gets the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    // Runs a command and returns its exit status; its standard output goes to *out.
    static int run(int (*command)(int, char**), std::vector<std::string> args, std::string* out) {
        // The pointers lead into the strings of `args`, taken by value so that they are writable
        // and live until the command returns. The end of the list is told by argc alone.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // Only one capture of standard output can be open at a time, so a caller must not have
        // started its own.
        testing::internal::CaptureStdout();
        const int status = command(static_cast<int>(argv.size()), argv.data());
        *out = testing::internal::GetCapturedStdout();
        return status;
    }

    // Gives an empty string for a file that cannot be opened, so a comparison with expected
    // contents fails instead of throwing.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(ArchiveCommandsTest, ListShowsEveryEntryWithItsSizes) {
    const std::string archive = writeArchive("plain.rar", "");
    std::string out;
    ASSERT_EQ(run(runArchiveList, {"list", archive}, &out), 0);
    // The tab after the number closes the column: a size of 45 would otherwise also be found at
    // the start of 450.
    EXPECT_NE(out.find("a.txt\t" + std::to_string(text.size()) + "\t"), std::string::npos) << out;
    EXPECT_NE(out.find("docs\\big.txt\t" + std::to_string(big.size()) + "\t"), std::string::npos) << out;
}

TEST_F(ArchiveCommandsTest, ExtractWritesTheEntryToAFile) {
    const std::string archive = writeArchive("plain.rar", "");
    // With a single entry name, -o is the file to write; with no name, or with several, the other
    // tests show it as the folder that receives the entries.
    const std::string target = (dir / "out.txt").string();
    std::string out;
    ASSERT_EQ(run(runArchiveExtract, {"extract", archive, "docs\\big.txt", "-o", target}, &out), 0);
    EXPECT_EQ(readFile(target), big);
    // A name the archive does not hold is a failure in the exit status.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "missing.txt", "-o", target}, &out), 1);
}

// One entry to a file: an existing file stays unless --force is given; with
// it the entry is written beside it and renamed into place, so a link there
// is replaced itself, never written through. Nothing else is left behind.
TEST_F(ArchiveCommandsTest, ExtractToAFileReplacesAnExistingOneOnlyWithForce) {
    const std::string archive = writeArchive("plain.rar", "");
    // A folder of its own, away from the archive, so that the listing below shows exactly what the
    // command left there.
    const fs::path folder = dir / "out", target = folder / "out.txt";
    fs::create_directory(folder);
    std::ofstream(target) << "old";
    std::string out;
    testing::internal::CaptureStderr();
    // Refusal has to show in three places: the status, the message with the path, and the old
    // contents still in the file.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "a.txt", "-o", target.string()}, &out), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("'" + target.string() + "' exists; --force overwrites it"), std::string::npos) << errors;
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "a.txt", "-o", target.string(), "--force"}, &out), 0);
    EXPECT_EQ(readFile(target), text);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"}) << "no temporary file is left behind";
    testing::internal::CaptureStderr();
    // The parent folder is missing here, and a single-file target does not get one made for it,
    // unlike the output folder of a whole extraction.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "a.txt", "-o", (dir / "none" / "x.txt").string()}, &out), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
#ifndef _WIN32
    const fs::path outside = dir / "outside.txt", link = folder / "link.txt";
    std::ofstream(outside) << "outside";
    fs::create_symlink(outside, link);
    testing::internal::CaptureStderr();
    // The link counts as an existing file, so without --force it is refused like any other.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "a.txt", "-o", link.string()}, &out), 1);
    // The text is not needed, but the capture has to be ended before another can begin, and it
    // keeps the expected message out of the test log.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "a.txt", "-o", link.string(), "--force"}, &out), 0);
    // Three checks tell replacing from writing through: the path is now a plain file, it holds the
    // entry, and the file the link led to is unchanged.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(readFile(link), text);
    EXPECT_EQ(readFile(outside), "outside");
#endif
}

TEST_F(ArchiveCommandsTest, ExtractWithoutANameWritesEveryEntryIntoTheFolder) {
    const std::string archive = writeArchive("plain.rar", "");
    const fs::path folder = dir / "out";
    std::string out;
    // The output folder does not exist yet; the command makes it, and the docs folder inside it.
    ASSERT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 0) << out;
    EXPECT_EQ(readFile(folder / "a.txt"), text);
    EXPECT_EQ(readFile(folder / "docs" / "big.txt"), big);
    // The printed path has a forward slash, although list shows the same entry with the backslash
    // it is stored with.
    EXPECT_NE(out.find("docs/big.txt"), std::string::npos) << out;
}

// Names are UTF-8, also with characters the system's ANSI code page lacks:
// archives read, extracted and packed in folders named in Cyrillic.
TEST_F(ArchiveCommandsTest, NamesOutsideTheAnsiCodePage) {
    const fs::path folder = dir / pathFromUtf8("Музыка");
    fs::create_directory(folder);
    // saveArchive makes its path from a plain string, which Windows reads in the ANSI code page.
    // The archive is therefore written under an ASCII name first and then moved into the Cyrillic
    // folder.
    fs::rename(writeArchive("plain.rar", ""), folder / "plain.rar");
    // Commands take UTF-8 arguments, so each path goes through utf8FromPath; path::string() would
    // convert to the ANSI code page on Windows and fail on these letters.
    const std::string archive = utf8FromPath(folder / "plain.rar");
    std::string out;
    ASSERT_EQ(run(runArchiveList, {"list", archive}, &out), 0) << out;
    EXPECT_NE(out.find("a.txt"), std::string::npos) << out;

    const fs::path into = folder / pathFromUtf8("вывод");
    ASSERT_EQ(run(runArchiveExtract, {"extract", archive, "-o", utf8FromPath(into)}, &out), 0) << out;
    EXPECT_EQ(readFile(into / "docs" / "big.txt"), big);
    const fs::path one = folder / pathFromUtf8("файл.txt");
    ASSERT_EQ(run(runArchiveExtract, {"extract", archive, "a.txt", "-o", utf8FromPath(one)}, &out), 0);
    EXPECT_EQ(readFile(one), text);

    const std::string packed = utf8FromPath(folder / pathFromUtf8("снова.rar"));
    // Packs the a.txt that the whole extraction above wrote into this folder, so that step has to
    // come first.
    ASSERT_EQ(run(RunPack, {"pack", packed, "a.txt", "--base", utf8FromPath(into)}, &out), 0);
    ASSERT_EQ(run(runArchiveList, {"list", packed}, &out), 0);
    EXPECT_NE(out.find("a.txt\t" + std::to_string(text.size())), std::string::npos) << out;
}

TEST_F(ArchiveCommandsTest, ExtractRefusesNamesOutsideTheFolderAndGoesOnAfterFailures) {
    using fixture::BytesOf;
    const fixture::Entry folderEntry{.name = "docs\\empty", .data = {}, .flags = rar::FileDirectory};
    // Two good entries come first, then four names that leave the folder: by a leading .., by a
    // root, by a drive, and by a .. further in, where docs goes down one level and the two steps
    // after it end one above the start. The damaged entry carries a checksum that is not that of
    // its data. The folder entry and z.txt stand last, so they appear only if extraction goes on
    // after every failure.
    const fixture::Bytes bytes = fixture::BuildArchive({
        {.name = "a.txt", .data = BytesOf("alpha")},
        {.name = "docs\\sub\\b.txt", .data = BytesOf("beta")},
        {.name = "..\\evil.txt", .data = BytesOf("up")},
        {.name = "\\rooted.txt", .data = BytesOf("root")},
        {.name = "C:\\drive.txt", .data = BytesOf("drive")},
        {.name = "docs/../../evil2.txt", .data = BytesOf("up")},
        {.name = "bad.txt", .data = BytesOf("damaged"), .crc = 0x12345678u},
        folderEntry,
        {.name = "z.txt", .data = BytesOf("last")},
    });
    const std::string archive = saveArchive("mixed.rar", bytes);
    // Two levels that do not exist yet. An entry that climbed one level would land in deep, still
    // inside the scratch folder, where the file count below would find it.
    const fs::path folder = dir / "deep" / "out";
    std::string out;
    testing::internal::CaptureStderr();
    // One failed entry is enough for status 1, although the good entries are written.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(folder / "a.txt"), "alpha");
    EXPECT_EQ(readFile(folder / "docs" / "sub" / "b.txt"), "beta");
    EXPECT_EQ(readFile(folder / "z.txt"), "last");
    EXPECT_TRUE(fs::is_directory(folder / "docs" / "empty"));
    EXPECT_FALSE(fs::exists(folder / "bad.txt")) << "nothing is written for a damaged entry";
    for (const char* name : {"..\\evil.txt", "\\rooted.txt", "C:\\drive.txt", "docs/../../evil2.txt"})
        EXPECT_NE(errors.find(std::string(name) + ": refused"), std::string::npos) << name << "\n" << errors;
    EXPECT_NE(errors.find("bad.txt: CRC32 error"), std::string::npos) << errors;
    // Only what the good entries made: nothing landed beside or above the folder.
    size_t files = 0;
    // The walk starts at the scratch folder, not at the output folder, and adds one for each
    // regular file; folders add nothing.
    for (const auto& e : fs::recursive_directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 4u) << "the archive and the three good entries";

    // An existing file stays unless --force is given; the others still come out.
    std::ofstream(folder / "a.txt") << "changed";
    // Removed so that its return proves the run went past the refusal of a.txt, which stands
    // before it in the archive.
    fs::remove(folder / "z.txt");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("exists"), std::string::npos);
    EXPECT_EQ(readFile(folder / "a.txt"), "changed");
    EXPECT_EQ(readFile(folder / "z.txt"), "last");
    testing::internal::CaptureStderr();
    // Still 1: --force settles only the existing files, while the names that leave the folder and
    // the damaged entry fail as before.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string(), "--force"}, &out), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(folder / "a.txt"), "alpha");
}

// Whole-archive extraction takes each entry by its place in the archive, not
// by its name: names that match only ignoring case are files of their own
// where the file system tells them apart. Entries that land on one path are
// refused, the message naming both, unless --force lets the later one win.
TEST_F(ArchiveCommandsTest, ExtractAllTakesEachEntryByItsPlace) {
    using fixture::BytesOf;
    // The first two names differ in case only. The three spellings of docs\a.txt, with a
    // backslash, a slash and a . step between, all lead to one path.
    const fixture::Bytes bytes = fixture::BuildArchive({
        {.name = "readme.txt", .data = BytesOf("lower")},
        {.name = "README.TXT", .data = BytesOf("UPPER")},
        {.name = "docs\\a.txt", .data = BytesOf("first")},
        {.name = "docs/a.txt", .data = BytesOf("second")},
        {.name = "docs\\.\\a.txt", .data = BytesOf("third")},
        {.name = "z.txt", .data = BytesOf("last")},
    });
    const std::string archive = saveArchive("same.rar", bytes);
    // Whether the scratch folder's file system tells letter case apart.
    std::ofstream(dir / "probe").flush();
    // The probe was created in lower case; finding it in capitals means that the file system
    // ignores case.
    const bool caseSensitive = !fs::exists(dir / "PROBE");

    const fs::path folder = dir / "out";
    std::string out;
    testing::internal::CaptureStderr();
    // The clashes under docs give status 1 on every file system, whatever becomes of the two
    // readme entries.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 1);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(folder / "readme.txt"), "lower");
    // Where case is ignored this opens readme.txt, and the first entry has kept its place, hence
    // its text.
    EXPECT_EQ(readFile(folder / "README.TXT"), caseSensitive ? "UPPER" : "lower");
    EXPECT_EQ(readFile(folder / "docs" / "a.txt"), "first");
    EXPECT_EQ(readFile(folder / "z.txt"), "last");
    for (const char* later : {"docs/a.txt", "docs\\.\\a.txt"}) {
        // Both later entries are reported against the first one, which is the entry that owns the
        // path, and each under its own spelling as stored.
        const std::string line = "quorrel-tool: " + std::string(later) + ": not written: the earlier entry docs\\a.txt";
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
    }
    // The name may turn up in the messages only where the two readme entries clash, so its
    // presence must be the opposite of case sensitivity.
    EXPECT_EQ(errors.find("readme.txt") != std::string::npos, !caseSensitive) << errors;

    // Cleared so that the next run meets only clashes between entries, not files left by this one.
    fs::remove_all(folder);
    testing::internal::CaptureStderr();
    // With --force a clash is reported but is no failure. The last of the three docs entries wins,
    // so the file ends up holding the third text.
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string(), "--force"}, &out), 0);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(folder / "docs" / "a.txt"), "third");
    EXPECT_EQ(readFile(folder / "README.TXT"), "UPPER");
    EXPECT_NE(errors.find("docs/a.txt: replaces the earlier entry docs\\a.txt"), std::string::npos) << errors;
}

// Names Windows cannot hold as they are stored (devices, side streams, a
// dot or a space its calls drop at the end, characters it does not allow)
// are refused there, each named, and the rest extracted; elsewhere they are
// names like any other.
TEST_F(ArchiveCommandsTest, ExtractRefusesNamesWindowsCannotHold) {
    using fixture::BytesOf;
    // The first six are device names in varied forms: lower case, with an extension, inside a
    // folder, and with a superscript digit, which Windows takes for a port number too. Then come a
    // dot and a space at the end, a colon that would name a side stream, a character Windows
    // forbids and a control character.
    const std::vector<std::string> names = {"NUL", "con", "aux.txt", "sub\\nul.txt", "COM1", "LPT\u00b9.log",
                                            "dot.", "space ", "stream.txt:ads", "a<b.txt", "bell\x07.txt"};
    std::vector<fixture::Entry> entries;
    for (const std::string& name : names) entries.push_back({.name = name, .data = BytesOf("odd")});
    entries.push_back({.name = "good.txt", .data = BytesOf("good")});
    const std::string archive = saveArchive("names.rar", fixture::BuildArchive(entries));
    const fs::path folder = dir / "out";
    std::string out;
    testing::internal::CaptureStderr();
    // The status is kept rather than checked at once, since it should be 1 on Windows and 0
    // elsewhere.
    const int status = run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(folder / "good.txt"), "good");
#ifdef _WIN32
    EXPECT_EQ(status, 1);
    for (const std::string& name : names) {
        // Messages show names in printable form, so the expected text needs the same conversion;
        // for the name with the bell character the raw form would not be found.
        const std::string refusal = "quorrel-tool: " + printableName(name) + ": refused: ";
        EXPECT_NE(errors.find(refusal), std::string::npos) << name << "\n" << errors;
    }
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(folder)) made.push_back(e.path().filename().string());
    // No sub folder either: the refusal of sub\nul.txt comes before any folder is made for it.
    EXPECT_EQ(made, std::vector<std::string>{"good.txt"});
    // Standard output lists only what was written; refusals go to standard error.
    EXPECT_EQ(out, "good.txt\n");
#else
    EXPECT_EQ(status, 0) << errors;
    // The stored backslash has become a real folder here, so sub/nul.txt is a file inside sub,
    // while the colon and the closing dot and space stay part of their names.
    for (const char* name : {"NUL", "con", "sub/nul.txt", "dot.", "space ", "stream.txt:ads"})
        EXPECT_EQ(readFile(folder / name), "odd") << name;
#endif
}

#ifdef _WIN32
// Windows tells names apart folding letters of every script, not ASCII alone:
// two entries that differ in the case of an accented letter land on one file.
TEST_F(ArchiveCommandsTest, ExtractTellsNamesApartAsWindowsDoes) {
    using fixture::BytesOf;
    // Every letter differs in case between the two, the accented one included, so they count as
    // one name only if that letter is folded as well.
    const std::string archive = saveArchive("cases.rar", fixture::BuildArchive({
                                                             {.name = "\u00c4rger.txt", .data = BytesOf("first")},
                                                             {.name = "\u00e4RGER.TXT", .data = BytesOf("second")},
                                                         }));
    const fs::path folder = dir / "out";
    std::string out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 1);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("\u00e4RGER.TXT: not written: the earlier entry \u00c4rger.txt"), std::string::npos) << errors;
    EXPECT_EQ(readFile(folder / pathFromUtf8("\u00c4rger.txt")), "first");
    // Without this the --force run would also meet the file of the first run, and the message
    // should be about the two entries.
    fs::remove_all(folder);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string(), "--force"}, &out), 0);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("replaces the earlier entry"), std::string::npos) << errors;
    EXPECT_EQ(readFile(folder / pathFromUtf8("\u00c4rger.txt")), "second");
}
#endif

#ifndef _WIN32
// Links already in the output folder are never followed: a folder on an
// entry's path that is a link, or a link where the file goes, is refused,
// with --force too, and nothing outside the folder changes. --force writes a
// new file, so a hard link shared with a file elsewhere keeps that file.
TEST_F(ArchiveCommandsTest, ExtractNeverFollowsLinksInTheFolder) {
    using fixture::BytesOf;
    // One entry for each situation: a linked folder on the path, a link in the file's own place, a
    // hard link there, and a path with nothing in the way, which must still be written.
    const fixture::Bytes bytes = fixture::BuildArchive({
        {.name = "sub\\x.txt", .data = BytesOf("through the folder link")},
        {.name = "a.txt", .data = BytesOf("through the file link")},
        {.name = "hard.txt", .data = BytesOf("new")},
        {.name = "fine\\b.txt", .data = BytesOf("fine")},
    });
    const std::string archive = saveArchive("links.rar", bytes);
    const fs::path folder = dir / "out", outside = dir / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    std::ofstream(outside / "hard.txt") << "hard";
    // A relative target is resolved from the folder that holds the link, so from out this leads to
    // the outside folder beside it.
    fs::create_directory_symlink("../outside", folder / "sub");
    fs::create_symlink("../outside/keep.txt", folder / "a.txt");
    // Both names now stand for one file: writing into the existing file would change the copy
    // outside as well, whereas a new file put in its place leaves that copy alone.
    fs::create_hard_link(outside / "hard.txt", folder / "hard.txt");

    // The order matters, since both rounds work on the same folder: the round with --force
    // replaces hard.txt, after which the round without it could no longer find the old text.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        std::vector<std::string> args = {"extract", archive, "-o", folder.string()};
        if (force) args.push_back("--force");
        std::string out;
        testing::internal::CaptureStderr();
        // Status 1 in both rounds, because --force does not lift the refusal of symbolic links.
        EXPECT_EQ(run(runArchiveExtract, args, &out), 1);
        const std::string errors = testing::internal::GetCapturedStderr();
        for (const char* link : {"sub", "a.txt"}) {
            const std::string refusal = "refused: '" + (folder / link).string() + "' is a symbolic link";
            EXPECT_NE(errors.find(refusal), std::string::npos) << errors;
        }
        EXPECT_FALSE(fs::exists(outside / "x.txt"));
        EXPECT_EQ(readFile(outside / "keep.txt"), "keep");
        EXPECT_EQ(readFile(outside / "hard.txt"), "hard");
        EXPECT_TRUE(fs::is_symlink(folder / "sub"));
        EXPECT_TRUE(fs::is_symlink(folder / "a.txt"));
        // Without --force the hard link is simply an existing file and stays; with it the entry
        // takes its place, while the check above shows the outside copy still unchanged.
        EXPECT_EQ(readFile(folder / "hard.txt"), force ? "new" : "hard");
        EXPECT_EQ(readFile(folder / "fine" / "b.txt"), "fine");
    }
    size_t inside = 0;
    // Counts names that begin with a dot, the mark by which a leftover temporary file is
    // recognised here: rfind with position 0 can match only at the very start.
    for (const auto& e : fs::directory_iterator(folder)) inside += e.path().filename().string().rfind('.', 0) == 0;
    EXPECT_EQ(inside, 0u) << "no temporary file is left behind";
}
#endif

// test and extract go through a solid archive once: the decoder produces each
// entry's bytes once, for the whole archive or up to the last name asked for.
TEST_F(ArchiveCommandsTest, SolidArchivesAreDecodedOnce) {
    std::vector<PackEntry> entries(300);
    std::vector<uint64_t> before(entries.size() + 1, 0);  // unpacked bytes of the entries before each
    for (size_t i = 0; i < entries.size(); i++) {
        entries[i].name = "notes\\" + std::to_string(i) + ".txt";
        // Entries hold 20 to 26 copies of the 45-byte sentence, so neighbouring sizes differ:
        // entry 10 has 23 copies, 1035 bytes.
        for (size_t k = 0; k < 20 + i % 7; k++) entries[i].data.insert(entries[i].data.end(), text.begin(), text.end());
        // A running sum: before[i + 1] counts everything up to and including entry i, and
        // before.back() is the whole archive, 6897 sentences or 310365 bytes.
        before[i + 1] = before[i] + entries[i].data.size();
    }
    PackOptions options;
    options.method = 0x31;
    // In a solid archive an entry can be decoded only after those before it, so starting again for
    // each entry would decode the early ones many times over.
    options.solid = true;
    const std::string archive = saveArchive("solid.rar", WriteArchive(entries, options));
    const std::string folder = (dir / "out").string(), picked = (dir / "picked").string();
    // `decoded` is the exact number of bytes the run may add to the decoder's count. The last case
    // asks for 150 and then 10, against the archive's order and with other slashes and case. One
    // pass must serve both and stop after entry 150, hence before[151]: 3467 sentences, 156015
    // bytes.
    struct Case {
        const char* what;
        int (*command)(int, char**);
        std::vector<std::string> args;
        uint64_t decoded;
    } cases[] = {
        {"test", runArchiveTest, {"test", archive}, before.back()},
        {"extract", runArchiveExtract, {"extract", archive, "-o", folder}, before.back()},
        {"extract by name", runArchiveExtract, {"extract", archive, "notes/150.txt", "NOTES\\10.TXT", "-o", picked},
         before[151]},
    };
    for (const Case& c : cases) {
        std::string out;
        // The counter is never reset here, so only its growth over one command is compared.
        const uint64_t start = DecodedByteCount();
        EXPECT_EQ(run(c.command, c.args, &out), 0) << c.what;
        EXPECT_EQ(DecodedByteCount() - start, c.decoded) << c.what;
    }
    // The first, a middle and the last entry, compared byte for byte with what was packed.
    for (size_t i : {0, 123, 299}) {
        const std::string name = std::to_string(i) + ".txt";
        EXPECT_EQ(readFile(dir / "out" / "notes" / name), std::string(entries[i].data.begin(), entries[i].data.end()));
    }
    // The file is named as the archive stores it, not in the capitals it was asked for.
    EXPECT_EQ(readFile(dir / "picked" / "notes" / "10.txt"), std::string(entries[10].data.begin(), entries[10].data.end()));
    EXPECT_TRUE(fs::exists(dir / "picked" / "notes" / "150.txt"));
    // Entry 11 had to be decoded on the way to 150, but as it was not asked for it must not be
    // written.
    EXPECT_FALSE(fs::exists(dir / "picked" / "notes" / "11.txt"));
}

TEST_F(ArchiveCommandsTest, TestReportsEachEntryAndFailsOnAWrongPassword) {
    const std::string archive = writeArchive("secret.rar", "open sesame");
    const std::string passwordFile = (dir / "password").string();
    // The line end is no part of the password; the first case passes only if it is dropped on
    // reading.
    std::ofstream(passwordFile) << "open sesame\n";
    // Each case gives the password in one way at most, so a success shows that this particular
    // source was used. The wrong one differs from the right one by a single added character.
    struct Case {
        const char* what;
        const char* environment;  // QUORREL_PASSWORD, or null
        bool withFile;
        int status;
    } cases[] = {
        {"password from the file", nullptr, true, 0},
        {"password from the environment", "open sesame", false, 0},
        {"wrong password", "open sesame!", false, 1},
        {"no password", nullptr, false, 1},
    };
    for (const Case& c : cases) {
        // The variable lasts from one case to the next, so every case either sets or removes it.
        if (c.environment) ::setenv("QUORREL_PASSWORD", c.environment, 1);
        else ::unsetenv("QUORREL_PASSWORD");
        std::vector<std::string> args = {"test", archive};
        if (c.withFile) args.insert(args.end(), {"--password-file", passwordFile});
        std::string out;
        EXPECT_EQ(run(runArchiveTest, args, &out), c.status) << c.what << "\n" << out;
        // Both entries have to be reported as OK, or the run must have failed: the output and the
        // exit status may not disagree.
        const bool allOk = out.find("a.txt: OK") != std::string::npos &&
                           out.find("docs\\big.txt: OK") != std::string::npos;
        EXPECT_EQ(allOk, c.status == 0) << c.what << "\n" << out;
        // This covers the wrong password too, because the right one is its beginning.
        EXPECT_EQ(out.find("open sesame"), std::string::npos) << "the password is never printed";
    }
}

// Names come from the archive: whatever control characters they hold reach
// the terminal escaped, in every command's output and messages alike, so a
// name can neither send escape sequences nor forge rows of the listing.
TEST_F(ArchiveCommandsTest, NamesReachTheTerminalEscaped) {
    using fixture::BytesOf;
    // The name holds an escape sequence, a tab that would start a new column and a line feed that
    // would start a new row; `shown` is the same name with each control character spelled out.
    const std::string hostile = "red\x1b[31m\tcol\nrow.txt", shown = "red\\x1b[31m\\tcol\\nrow.txt";
    const fixture::Bytes bytes = fixture::BuildArchive({
        {.name = hostile, .data = BytesOf("x")},
        {.name = "bell\a.txt", .data = BytesOf("damaged"), .crc = 0x12345678u},
    });
    const std::string archive = saveArchive("names.rar", bytes);
    // Looks for control characters that got through. Line feeds are left out, since the output's
    // own lines end with them, and tabs count, so this does not suit the listing, whose columns
    // they separate.
    auto raw = [](const std::string& text) {
        return text.find_first_of("\x1b\a\t") != std::string::npos;
    };

    std::string out;
    ASSERT_EQ(run(runArchiveList, {"list", archive}, &out), 0);
    // The output has to begin with this row: rfind from position 0 finds a match only there. The
    // two ones are the sizes of the single stored byte.
    EXPECT_EQ(out.rfind(shown + "\t1\t1\tstored", 0), 0u) << out;
    // Two entries, two rows; a raw line feed from the name would make three.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    // Four tabs in each of the two rows; the one in the name would be a ninth if it were printed
    // raw.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\t'), 8) << out;

    EXPECT_EQ(run(runArchiveTest, {"test", archive}, &out), 1);
    EXPECT_NE(out.find(shown + ": OK\n"), std::string::npos) << out;
    // The bell appears as a hexadecimal escape, while tab and line feed have their short forms.
    EXPECT_NE(out.find("bell\\x07.txt: CRC32 error"), std::string::npos) << out;
    EXPECT_FALSE(raw(out)) << out;

#ifndef _WIN32
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", (dir / "out").string()}, &out), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Escaping is for display only: on disk the file has its name as stored, control characters
    // included.
    EXPECT_EQ(readFile(dir / "out" / hostile), "x");
    EXPECT_EQ(out, shown + "\n");
    EXPECT_NE(errors.find("bell\\x07.txt: CRC32 error"), std::string::npos) << errors;
    EXPECT_FALSE(raw(errors)) << errors;
#endif
}

// -q leaves only the failures: test prints the entries that fail, extract
// prints no paths; the messages of failures still reach standard error.
TEST_F(ArchiveCommandsTest, QuietPrintsOnlyFailures) {
    using fixture::BytesOf;
    const std::string archive = saveArchive("quiet.rar", fixture::BuildArchive({
                                                             {.name = "good.txt", .data = BytesOf("good")},
                                                             {.name = "bad.txt", .data = BytesOf("bad"), .crc = 1},
                                                         }));
    std::string out;
    EXPECT_EQ(run(runArchiveTest, {"test", archive, "-q"}, &out), 1);
    // Compared as a whole, so that a line for good.txt, or a summary, would fail the test.
    EXPECT_EQ(out, "bad.txt: CRC32 error - file couldn't be decompressed correctly!\n");
    testing::internal::CaptureStderr();
    // The long form of the option, placed before the archive here and after it above: both
    // spellings and both places have to work.
    EXPECT_EQ(run(runArchiveExtract, {"extract", "--quiet", archive, "-o", (dir / "out").string()}, &out), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bad.txt: CRC32 error"), std::string::npos);
    EXPECT_EQ(out, "");
    // Quiet changes what is printed, not what is written.
    EXPECT_EQ(readFile(dir / "out" / "good.txt"), "good");
}

TEST_F(ArchiveCommandsTest, UnreadableArchivesFail) {
    const std::string empty = (dir / "empty.rar").string();
    std::ofstream(empty).flush();
    const std::string missing = (dir / "missing.rar").string();
    std::string out;
    // Neither command may take an empty file for an archive without entries: both the empty and
    // the missing file give status 1.
    for (int (*command)(int, char**) : {runArchiveList, runArchiveTest}) {
        EXPECT_EQ(run(command, {"cmd", empty}, &out), 1);
        EXPECT_EQ(run(command, {"cmd", missing}, &out), 1);
    }
    EXPECT_EQ(run(runArchiveExtract, {"extract", missing, "a.txt"}, &out), 1);
    // A folder exists and may even open on some systems, so it is tried apart from the missing
    // path.
    EXPECT_EQ(run(runArchiveExtract, {"extract", dir.string(), "a.txt"}, &out), 1) << "a folder is no archive";
}

// What list and test make of archives with damaged entries or blocks: every
// entry is tested by its own data, each failure with its own reason, and an
// archive whose walk stops at damage fails both commands.
TEST_F(ArchiveCommandsTest, DamagedArchivesFailWithTheirOwnReasons) {
    using fixture::BytesOf;
    const std::string crcError = "CRC32 error - file couldn't be decompressed correctly!";
    // The names differ only in case. Finding an entry's data by name without regard to case would
    // test the intact one twice and report both as good.
    const fixture::Bytes sameNames = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("intact")},
        {.name = "A", .data = BytesOf("damaged"), .crc = 0x12345678},
    });
    fixture::Bytes brokenHeaderFirst = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "b", .data = BytesOf("beta"), .crc = 0x12345678},
    });
    // Flips the checksum stored in the first entry's header, the block right after the marker and
    // the main header. The entry's fields and data stay whole, so the walk goes on and the entry
    // still tests as OK.
    brokenHeaderFirst[rar::MarkerSize + rar::MainHeaderSize + rar::HeaderCrcOffset] ^= 0xFF;
    fixture::Bytes cutName = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "bbbb", .data = BytesOf("beta")},
    });
    // Keeps the marker, the main header, both fixed file headers, the one-letter name and five
    // data bytes of the first entry, and then two of the four letters of the second name.
    cutName.resize(rar::MarkerSize + rar::MainHeaderSize + 2 * rar::FileHeaderSize + 1 + 5 + 2);
    fixture::Bytes tinyHeader = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "b", .data = BytesOf("beta")},
    });
    // The second header begins after the first one, its one-letter name and its five data bytes.
    // Its size becomes 6, too small for a block header, so the walk cannot go on from there.
    tinyHeader[rar::MarkerSize + rar::MainHeaderSize + rar::FileHeaderSize + 1 + 5 + rar::HeaderSizeOffset] = 6;

    // The two statuses are apart because list does not check contents: a false data checksum fails
    // only test, while a broken walk fails both.
    struct Case {
        const char* what;
        fixture::Bytes archive;
        int listStatus, testStatus;
        std::vector<std::string> testLines;  // lines the test output holds
    } cases[] = {
        {"same name, second damaged", sameNames, 0, 1, {"a: OK", "A: " + crcError}},
        {"broken header before a damaged entry", brokenHeaderFirst, 0, 1, {"a: OK", "b: " + crcError}},
        {"second name cut off", cutName, 1, 1, {"a: OK", "damaged archive: "}},
        {"second header size below 7", tinyHeader, 1, 1, {"a: OK", "damaged archive: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = saveArchive("damaged.rar", c.archive);
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(runArchiveList, {"list", path}, &out), c.listStatus);
        const std::string errors = testing::internal::GetCapturedStderr();
        // The first entry is listed even when the walk stops at the second, so what was read
        // before the damage is still shown.
        EXPECT_EQ(out.rfind("a\t", 0), 0u) << out;
        if (c.listStatus != 0) {
            // list gives the reason on standard error, whereas test prints it on standard output
            // among its other lines, where the loop below looks for it.
            EXPECT_NE(errors.find("damaged archive: "), std::string::npos) << errors;
        }
        EXPECT_EQ(run(runArchiveTest, {"test", path}, &out), c.testStatus);
        for (const std::string& line : c.testLines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
}

}  // namespace
