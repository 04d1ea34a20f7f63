/*
 * Checks the pack command at three depths: reading its arguments, collecting entries from disk,
 * and a whole run through RunPack that leaves an archive. Two helpers turn a bool with a problem
 * text into one string that is empty on success, so a test can compare a single value. Tests that
 * touch the disk build their tree in a ScratchFolder and pass its path as the base, so names come
 * out relative to it. The whole runs are judged by the exit code, what was printed and the files
 * left behind.
 */
#include "tools/pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testkit/scratch_folder.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Takes `args` by value because argv needs writable strings that outlive the call. The name goes
// in front before any pointer is taken, since an insert moves the strings. No null pointer ends
// argv, so the parser has to go by argc.
std::string Parse(std::vector<std::string> args, PackCommand& command) {
    args.insert(args.begin(), "pack");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::string problem;
    const bool ok = ParsePackArguments(static_cast<int>(argv.size()), argv.data(), command, problem);
    // A problem text must be there exactly when parsing fails, so callers may test either one.
    EXPECT_EQ(ok, problem.empty()) << problem;
    return problem;
}

// What is wrong with the entries of `command`, empty when they were collected.
std::string Collect(const PackCommand& command, std::vector<PackEntry>& entries) {
    std::string problem;
    const bool ok = CollectEntries(command, entries, problem);
    EXPECT_EQ(ok, problem.empty()) << problem;
    return problem;
}

}  // namespace

TEST(PackArguments, ReadsEveryOption) {
    PackCommand c;
    // Options stand between the file names here: the first plain argument is the archive, and
    // later ones are files even after an option and its value.
    ASSERT_EQ(Parse({"out.rar", "a.png", "--base", "assets", "skin/b.png", "--method", "best", "--solid",
                     "--password-file", "pw.txt", "--audio", "auto", "--mtime", "2024-05-06 07:08:09"},
                    c),
              "");
    EXPECT_EQ(c.archive, "out.rar");
    EXPECT_EQ(c.files, (std::vector<std::string>{"a.png", "skin/b.png"}));
    EXPECT_EQ(c.base, "assets");
    EXPECT_EQ(c.options.method, 0x35);
    EXPECT_TRUE(c.options.solid);
    EXPECT_EQ(c.passwordFile, "pw.txt");
    EXPECT_EQ(c.options.audio, AudioChoice::Auto);
    EXPECT_TRUE(c.haveMtime);
    // DOS time counts seconds in steps of two, so the odd 9 has no exact form. Building the
    // expected value with DosTime leaves the rounding to that function.
    EXPECT_EQ(c.mtime, DosTime(2024, 5, 6, 7, 8, 9));
}

TEST(PackArguments, MethodsAndDefaults) {
    for (const auto& [name, method] : std::vector<std::pair<std::string, uint8_t>>{
             {"store", 0x30}, {"fast", 0x31}, {"normal", 0x33}, {"best", 0x35}}) {
        // A new command for each name, so a method left by the round before can't pass for this
        // one.
        PackCommand c;
        ASSERT_EQ(Parse({"x.rar", "f", "--method", name}, c), "");
        EXPECT_EQ(c.options.method, method) << name;
    }
    PackCommand c;
    ASSERT_EQ(Parse({"x.rar", "f"}, c), "");
    EXPECT_EQ(c.base, ".");
    EXPECT_FALSE(c.options.solid);
    EXPECT_EQ(c.options.audio, AudioChoice::Off);
    EXPECT_FALSE(c.haveMtime);
}

TEST(PackArguments, RefusesBadCommandLines) {
    // The first two rows lack the archive or the files. The others give a value that isn't known,
    // an option that ends the line without its value, a month 13, and `--password`, which must not
    // be taken as short for `--password-file`.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"only-archive.rar"},
        {"x.rar", "f", "--method", "ultra"},
        {"x.rar", "f", "--method"},
        {"x.rar", "f", "--audio", "maybe"},
        {"x.rar", "f", "--mtime", "yesterday"},
        {"x.rar", "f", "--mtime", "2024-13-01"},
        {"x.rar", "f", "--base"},
        {"x.rar", "f", "--password"},
    };
    for (const auto& args : bad) {
        PackCommand c;
        EXPECT_NE(Parse(args, c), "") << testing::PrintToString(args);
    }
}

TEST(PackArguments, MtimeForms) {
    struct Case {
        std::string text;
        bool ok;
        uint32_t dos;
    };
    // Parts of the time not given count as zero. A count of 0 seconds is 1970, before DOS time
    // begins, so it is held at 1980-01-01. 1700000000 matches 22:13:20 only when read as UTC,
    // whatever the local zone. Text left over after a complete date and time makes the whole text
    // invalid.
    const Case cases[] = {
        {"2024-05-06", true, DosTime(2024, 5, 6, 0, 0, 0)},
        {"2024-05-06 07:08", true, DosTime(2024, 5, 6, 7, 8, 0)},
        {"2024-05-06T07:08:09", true, DosTime(2024, 5, 6, 7, 8, 9)},
        {"0", true, DosTime(1980, 1, 1, 0, 0, 0)},
        {"1700000000", true, DosTime(2023, 11, 14, 22, 13, 20)},
        {"2024-05-06x07:08", false, 0},
        {"2024-05-06 07:08:09junk", false, 0},
        {"", false, 0},
        {"2024-05-06 25:00", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t dos = 0;
        EXPECT_EQ(ParseMtime(c.text, &dos), c.ok) << c.text;
        // After a refusal the stored value is left unchecked, so callers can't count on it.
        if (c.ok) {
            EXPECT_EQ(dos, c.dos) << c.text;
        }
    }
}

TEST(PackEntries, NamesRelativeToBaseWithBackslashes) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("skin/base.png", "B");
    dir.write("skin/buttons/play.png", "P");
    dir.write("skin/buttons/a.png", "A");
    dir.write("tune.it", "T");
    PackCommand c;
    c.base = dir.path.string();
    // The order of the arguments is kept, tune.it before skin, and only the files within a folder
    // are sorted. play.png was written before a.png, so the order of creation can't pass for name
    // order.
    c.files = {"tune.it", "skin"};
    c.haveMtime = true;
    c.mtime = DosTime(2020, 1, 2, 3, 4, 6);
    std::vector<PackEntry> entries;
    ASSERT_EQ(Collect(c, entries), "");
    std::vector<std::string> names;
    for (const PackEntry& e : entries) {
        names.push_back(e.name + "=" + std::string(e.data.begin(), e.data.end()));
        EXPECT_EQ(e.dosTime, c.mtime);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"tune.it=T", "skin\\base.png=B", "skin\\buttons\\a.png=A",
                                               "skin\\buttons\\play.png=P"}));
}

// However the files are given, "." parts never reach the stored names: the
// base folder itself, a "./" in front, a "." inside a path.
TEST(PackEntries, NamesHaveNoDotParts) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("readme.txt", "R");
    dir.write("skin/buttons/play.png", "P");
    // The last row has a ".." that stays inside the base: it is folded away, not refused.
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> names;
    } cases[] = {
        {{"."}, {"readme.txt", "skin\\buttons\\play.png"}},
        {{"./"}, {"readme.txt", "skin\\buttons\\play.png"}},
        {{"./readme.txt"}, {"readme.txt"}},
        {{"./skin"}, {"skin\\buttons\\play.png"}},
        {{"skin/./buttons/"}, {"skin\\buttons\\play.png"}},
        {{"skin/buttons/../buttons/play.png"}, {"skin\\buttons\\play.png"}},
    };
    for (const Case& c : cases) {
        PackCommand command;
        command.base = dir.path.string();
        command.files = c.files;
        std::vector<PackEntry> entries;
        ASSERT_EQ(Collect(command, entries), "") << c.files[0];
        std::vector<std::string> names;
        for (const PackEntry& e : entries) names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.files[0];
    }
}

// Files are read whole and byte for byte: empty, one byte, and binary
// contents of every byte value (line ends and end-of-file marks included)
// larger than any read buffer.
TEST(PackEntries, ReadsFilesWhole) {
    ScratchFolder dir{"quorrel-pack-test"};
    std::vector<uint8_t> binary(300001);
    // As 7 is odd, each full run of 256 bytes holds every value once, and i / 256 shifts the next
    // run by one: byte 0 is 0, byte 256 is 1793, stored as 1. Neighbouring runs so differ, and the
    // odd length leaves a short last read for any buffer of even size.
    for (size_t i = 0; i < binary.size(); i++) binary[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"empty", {}}, {"one", {0x1A}}, {"binary", binary}, {"lines", {'a', '\r', '\n', 'b', '\n', 0, '\r'}}};
    PackCommand c;
    c.base = dir.path.string();
    for (const auto& [name, bytes] : files) {
        dir.write(name, bytes);
        c.files.push_back(name);
    }
    std::vector<PackEntry> entries;
    ASSERT_EQ(Collect(c, entries), "");
    ASSERT_EQ(entries.size(), files.size());
    // Entries are matched by index, which relies on their coming in the order of c.files.
    for (size_t i = 0; i < files.size(); i++) EXPECT_TRUE(entries[i].data == files[i].second) << files[i].first;
#ifdef __linux__
    // A file whose size says nothing of its contents.
    c.base = "/proc/self";
    // The system reports a size of 0 for this file, so a reader that trusts the size would return
    // an empty entry. It has to read until the end.
    c.files = {"status"};
    entries.clear();
    ASSERT_EQ(Collect(c, entries), "");
    ASSERT_EQ(entries.size(), 1u);
    const std::string status(entries[0].data.begin(), entries[0].data.end());
    EXPECT_NE(status.find("Name:"), std::string::npos) << status;
#endif
}

TEST(PackEntries, RefusesPathsOutsideTheBaseAndMissingFiles) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("in/a.txt", "a");
    // The last path first goes down and still ends one level above the base, so a check of the
    // leading part alone would let it through.
    for (const char* file : {"../a.txt", "/etc/hostname", "missing.txt", "in/../../x"}) {
        PackCommand c;
        c.base = (dir.path / "in").string();
        c.files = {file};
        std::vector<PackEntry> entries;
        EXPECT_NE(Collect(c, entries), "") << file;
    }
}

TEST(PackCommand, WritesAnArchiveAndKeepsThePasswordOut) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("src/a.txt", "alpha alpha alpha alpha");
    // The line end belongs to the file, not to the password: the archive expected below is made
    // without it.
    dir.write("pw", "Secret#Words\n");
    const std::string archive = (dir.path / "out.rar").string();
    std::vector<std::string> args = {"pack", archive, "a.txt", "--base", (dir.path / "src").string(),
                                     "--method", "normal", "--password-file", (dir.path / "pw").string(),
                                     "--mtime", "2001-02-03"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunPack(static_cast<int>(argv.size()), argv.data()), 0);
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("Secret"), std::string::npos);
    std::ifstream in(archive, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PackEntry e;
    e.name = "a.txt";
    const std::string text = "alpha alpha alpha alpha";
    e.data.assign(text.begin(), text.end());
    e.dosTime = DosTime(2001, 2, 3, 0, 0, 0);
    PackOptions o;
    o.method = 0x33;
    o.password = "Secret#Words";
    // Comparing whole archives needs WriteArchive to give the same bytes for the same input,
    // encryption included. It shows that name, time, method and password all reached the writer.
    EXPECT_EQ(bytes, WriteArchive({e}, o));
    EXPECT_FALSE(fs::exists(archive + ".part"));
}

TEST(PackCommand, FailsWithoutTouchingAnExistingArchive) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("old.rar", "previous contents");
    const std::string archive = (dir.path / "old.rar").string();
    std::vector<std::string> args = {"pack", archive, "missing.txt", "--base", dir.path.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    // The missing input must stop the run before the archive's name is touched.
    EXPECT_EQ(RunPack(static_cast<int>(argv.size()), argv.data()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
    std::ifstream in(archive);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous contents");
}

// The archive is written under a temporary name of its own, created new
// beside it, and renamed into place: a file of the user's named like a
// temporary, or a link planted there, stays as it is.
TEST(PackCommand, WritesThroughNoFileOrLinkBesideTheArchive) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("src/a.txt", "alpha");
    dir.write("mine.rar.part", "my own");
    dir.write("victim.txt", "victim");
    std::vector<std::string> archives = {"mine.rar"};
#ifndef _WIN32
    // Making a link can need special rights on Windows, so there only the plain file is tried.
    fs::create_symlink(dir.path / "victim.txt", dir.path / "linked.rar.part");
    archives.push_back("linked.rar");
#endif
    for (const std::string& name : archives) {
        std::vector<std::string> args = {"pack", (dir.path / name).string(), "a.txt", "--base", dir.file("src"), "-q"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        EXPECT_EQ(RunPack(static_cast<int>(argv.size()), argv.data()), 0) << name;
        std::ifstream in(dir.path / name, std::ios::binary);
        std::string head(7, '\0');
        in.read(head.data(), 7);
        // The s suffix keeps the closing zero byte. As a plain C string the signature would end
        // after six bytes and never equal the seven read.
        EXPECT_EQ(head, "Rar!\x1a\x07\x00"s) << name;
        // Had the planted link itself been renamed into place, the archive would now be a link.
        EXPECT_FALSE(fs::is_symlink(dir.path / name)) << name;
    }
    auto contents = [&](const char* name) {
        std::ifstream in(dir.path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(contents("mine.rar.part"), "my own");
    EXPECT_EQ(contents("victim.txt"), "victim");
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(dir.path / "linked.rar.part"));
#endif
    size_t files = 0;
    // The src folder is not counted. With both archives that makes 2 * 2 + 1 = 5: two archives,
    // their two .part neighbours and victim.txt. With one archive it is 3.
    for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file() || e.is_symlink();
    EXPECT_EQ(files, archives.size() * 2 + 1) << "the archives, the files beside them, and nothing else";
}

// A folder that holds the archive being written adds every file but that
// one, however the archive's path is spelled, and but the temporary files an
// archive is written to (another pack's, writing there now).
TEST(PackEntries, LeavesOutTheArchiveBeingWritten) {
    ScratchFolder dir{"quorrel-pack-test"};
    dir.write("in/a.txt", "a");
    dir.write("in/sub/b.txt", "b");
    dir.write("in/old.rar", "the archive from before");
    // This is the name a first attempt in this process asks for. The one in sub has other numbers
    // and lies deeper, so temporaries must be known by their form, at any depth.
    dir.write("in/" + temporaryName(0), "half an archive");
    dir.write("in/sub/.quorrel-tool-1-1.tmp", "half an archive");
    // The second spelling leads to the same file through "sub/..", so comparing the paths as text
    // would pack the old archive into the new one.
    for (const std::string& archive : {dir.file("in/old.rar"), dir.file("in/sub/../old.rar")}) {
        PackCommand c;
        c.archive = archive;
        c.base = dir.file("in");
        c.files = {"."};
        std::vector<PackEntry> entries;
        ASSERT_EQ(Collect(c, entries), "") << archive;
        std::vector<std::string> names;
        for (const PackEntry& e : entries) names.push_back(e.name);
        EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub\\b.txt"})) << archive;
    }
}
