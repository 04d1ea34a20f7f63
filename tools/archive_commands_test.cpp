#include "tools/archive_commands.h"
#include "tools/pack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_names.h"
#include "packer/archive_writer.h"
#include "testkit/scratch_folder.h"
#include "testkit/test_fixtures.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fs = std::filesystem;

namespace {

// A scratch folder with one archive of two entries, removed at the end.
struct ArchiveCommandsTest : testing::Test {
    ScratchFolder scratch{"quorrel-archive-commands"};
    fs::path dir = scratch.path;
    const std::string text = "The quick brown fox jumps over the lazy dog. ";
    std::string big;

    void SetUp() override {
        for (int i = 0; i < 400; i++) big += text + std::to_string(i);
        ::unsetenv("QUORREL_PASSWORD");
    }
    void TearDown() override {
        ::unsetenv("QUORREL_PASSWORD");
    }

    std::string writeArchive(const std::string& name, const std::string& password) {
        PackOptions options;
        options.method = 0x33;
        options.password = password;
        std::vector<PackEntry> entries(2);
        entries[0].name = "a.txt";
        entries[0].data.assign(text.begin(), text.end());
        entries[1].name = "docs\\big.txt";
        entries[1].data.assign(big.begin(), big.end());
        const std::vector<uint8_t> bytes = WriteArchive(entries, options);
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    // Runs a command and returns its exit status; its standard output goes to *out.
    static int run(int (*command)(int, char**), std::vector<std::string> args, std::string* out) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int status = command(static_cast<int>(argv.size()), argv.data());
        *out = testing::internal::GetCapturedStdout();
        return status;
    }

    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(ArchiveCommandsTest, ListShowsEveryEntryWithItsSizes) {
    const std::string archive = writeArchive("plain.rar", "");
    std::string out;
    ASSERT_EQ(run(runArchiveList, {"list", archive}, &out), 0);
    EXPECT_NE(out.find("a.txt\t" + std::to_string(text.size()) + "\t"), std::string::npos) << out;
    EXPECT_NE(out.find("docs\\big.txt\t" + std::to_string(big.size()) + "\t"), std::string::npos) << out;
}

TEST_F(ArchiveCommandsTest, ExtractWritesTheEntryToAFile) {
    const std::string archive = writeArchive("plain.rar", "");
    const std::string target = (dir / "out.txt").string();
    std::string out;
    ASSERT_EQ(run(runArchiveExtract, {"extract", archive, "docs\\big.txt", "-o", target}, &out), 0);
    EXPECT_EQ(readFile(target), big);
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "missing.txt", "-o", target}, &out), 1);
}

TEST_F(ArchiveCommandsTest, ExtractWithoutANameWritesEveryEntryIntoTheFolder) {
    const std::string archive = writeArchive("plain.rar", "");
    const fs::path folder = dir / "out";
    std::string out;
    ASSERT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 0) << out;
    EXPECT_EQ(readFile(folder / "a.txt"), text);
    EXPECT_EQ(readFile(folder / "docs" / "big.txt"), big);
    EXPECT_NE(out.find("docs/big.txt"), std::string::npos) << out;
}

// Names are UTF-8, also with characters the system's ANSI code page lacks:
// archives read, extracted and packed in folders named in Cyrillic.
TEST_F(ArchiveCommandsTest, NamesOutsideTheAnsiCodePage) {
    const fs::path folder = dir / pathFromUtf8("Музыка");
    fs::create_directory(folder);
    fs::rename(writeArchive("plain.rar", ""), folder / "plain.rar");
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
    ASSERT_EQ(run(RunPack, {"pack", packed, "a.txt", "--base", utf8FromPath(into)}, &out), 0);
    ASSERT_EQ(run(runArchiveList, {"list", packed}, &out), 0);
    EXPECT_NE(out.find("a.txt\t" + std::to_string(text.size())), std::string::npos) << out;
}

TEST_F(ArchiveCommandsTest, ExtractRefusesNamesOutsideTheFolderAndGoesOnAfterFailures) {
    using fixture::BytesOf;
    const fixture::Entry folderEntry{.name = "docs\\empty", .data = {}, .flags = rar::FileDirectory};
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
    const std::string archive = (dir / "mixed.rar").string();
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const fs::path folder = dir / "deep" / "out";
    std::string out;
    testing::internal::CaptureStderr();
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
    for (const auto& e : fs::recursive_directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 4u) << "the archive and the three good entries";

    // An existing file stays unless --force is given; the others still come out.
    std::ofstream(folder / "a.txt") << "changed";
    fs::remove(folder / "z.txt");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string()}, &out), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("exists"), std::string::npos);
    EXPECT_EQ(readFile(folder / "a.txt"), "changed");
    EXPECT_EQ(readFile(folder / "z.txt"), "last");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(runArchiveExtract, {"extract", archive, "-o", folder.string(), "--force"}, &out), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(folder / "a.txt"), "alpha");
}

TEST_F(ArchiveCommandsTest, TestReportsEachEntryAndFailsOnAWrongPassword) {
    const std::string archive = writeArchive("secret.rar", "open sesame");
    const std::string passwordFile = (dir / "password").string();
    std::ofstream(passwordFile) << "open sesame\n";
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
        if (c.environment) ::setenv("QUORREL_PASSWORD", c.environment, 1);
        else ::unsetenv("QUORREL_PASSWORD");
        std::vector<std::string> args = {"test", archive};
        if (c.withFile) args.insert(args.end(), {"--password-file", passwordFile});
        std::string out;
        EXPECT_EQ(run(runArchiveTest, args, &out), c.status) << c.what << "\n" << out;
        const bool allOk = out.find("a.txt: OK") != std::string::npos &&
                           out.find("docs\\big.txt: OK") != std::string::npos;
        EXPECT_EQ(allOk, c.status == 0) << c.what << "\n" << out;
        EXPECT_EQ(out.find("open sesame"), std::string::npos) << "the password is never printed";
    }
}

TEST_F(ArchiveCommandsTest, UnreadableArchivesFail) {
    const std::string empty = (dir / "empty.rar").string();
    std::ofstream(empty).flush();
    const std::string missing = (dir / "missing.rar").string();
    std::string out;
    for (int (*command)(int, char**) : {runArchiveList, runArchiveTest}) {
        EXPECT_EQ(run(command, {"cmd", empty}, &out), 1);
        EXPECT_EQ(run(command, {"cmd", missing}, &out), 1);
    }
    EXPECT_EQ(run(runArchiveExtract, {"extract", missing, "a.txt"}, &out), 1);
    EXPECT_EQ(run(runArchiveExtract, {"extract", dir.string(), "a.txt"}, &out), 1) << "a folder is no archive";
}

// What list and test make of archives with damaged entries or blocks: every
// entry is tested by its own data, each failure with its own reason, and an
// archive whose walk stops at damage fails both commands.
TEST_F(ArchiveCommandsTest, DamagedArchivesFailWithTheirOwnReasons) {
    using fixture::BytesOf;
    const std::string crcError = "CRC32 error - file couldn't be decompressed correctly!";
    const fixture::Bytes sameNames = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("intact")},
        {.name = "A", .data = BytesOf("damaged"), .crc = 0x12345678},
    });
    fixture::Bytes brokenHeaderFirst = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "b", .data = BytesOf("beta"), .crc = 0x12345678},
    });
    brokenHeaderFirst[rar::MarkerSize + rar::MainHeaderSize + rar::HeaderCrcOffset] ^= 0xFF;
    fixture::Bytes cutName = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "bbbb", .data = BytesOf("beta")},
    });
    cutName.resize(rar::MarkerSize + rar::MainHeaderSize + 2 * rar::FileHeaderSize + 1 + 5 + 2);
    fixture::Bytes tinyHeader = fixture::BuildArchive({
        {.name = "a", .data = BytesOf("alpha")},
        {.name = "b", .data = BytesOf("beta")},
    });
    tinyHeader[rar::MarkerSize + rar::MainHeaderSize + rar::FileHeaderSize + 1 + 5 + rar::HeaderSizeOffset] = 6;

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
        const std::string path = (dir / "damaged.rar").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.archive.data()), std::streamsize(c.archive.size()));
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(runArchiveList, {"list", path}, &out), c.listStatus);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.rfind("a\t", 0), 0u) << out;
        if (c.listStatus != 0) {
            EXPECT_NE(errors.find("damaged archive: "), std::string::npos) << errors;
        }
        EXPECT_EQ(run(runArchiveTest, {"test", path}, &out), c.testStatus);
        for (const std::string& line : c.testLines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
}

}  // namespace
