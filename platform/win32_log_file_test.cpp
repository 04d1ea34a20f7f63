/*
 * Exercises opening, writing and closing a log on real files in a scratch folder, then compares
 * raw bytes. The fixture's path names the log under test, and the write helper opens, writes and
 * closes in one call. Closing matters: the log is opened sharing only reads, so a handle left open
 * would make the next open fail.
 */
#include "platform/log_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_names.h"

namespace fs = std::filesystem;

namespace {

class LogFileWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("quorrel-log-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "debug_pelorn.txt").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string bytes() {
        // Binary mode keeps the carriage returns that text mode would drop on reading.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(bool create, const std::string& text) {
        const platform::LogFile file = platform::openLogFile(path.c_str(), create);
        // A failed assertion leaves only this helper; the calling test goes on to its own checks.
        ASSERT_NE(file, platform::noLogFile);
        platform::writeLogFile(file, text.data(), text.size());
        platform::closeLogFile(file);
    }
    fs::path dir;
    std::string path;
};

TEST_F(LogFileWin32Test, CreatesEmptiesAndAppendsWithWindowsLineEnds) {
    write(true, "old text that must go\n");
    // Shorter than the first text, so a tail of the old one would show if opening with create did
    // not cut the file to nothing.
    write(true, "banner\n\n");
    write(false, "entry\n");
    EXPECT_EQ(bytes(), "banner\r\n\r\nentry\r\n");
}

// A log deleted while the program runs is made again by the next entry.
TEST_F(LogFileWin32Test, AppendingMakesAMissingFile) {
    write(false, "entry\n");
    EXPECT_EQ(bytes(), "entry\r\n");
}

TEST_F(LogFileWin32Test, RefusesWhatIsNotAPlainFileWithOneName) {
    // A second name for a file planted elsewhere: writing the log must not
    // empty or extend that file.
    const std::string planted = (dir / "planted.txt").string();
    { std::ofstream(planted) << "keep"; }
    // The file now has two names, and the link count of 2 is refused before anything is truncated.
    ASSERT_TRUE(CreateHardLinkA(path.c_str(), planted.c_str(), nullptr));
    EXPECT_EQ(platform::openLogFile(path.c_str(), true), platform::noLogFile);
    EXPECT_EQ(platform::openLogFile(path.c_str(), false), platform::noLogFile);
    std::ifstream in(planted);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");

    const std::string folder = (dir / "folder").string();
    fs::create_directory(folder);
    EXPECT_EQ(platform::openLogFile(folder.c_str(), true), platform::noLogFile);
    EXPECT_EQ(platform::openLogFile((dir / "missing" / "log.txt").string().c_str(), true),
              platform::noLogFile);
}

// Names are UTF-8, whatever the ANSI code page lacks: the folder of a user
// named in Cyrillic, say.
TEST_F(LogFileWin32Test, TakesNamesOutsideTheAnsiCodePage) {
    const fs::path folder = dir / pathFromUtf8("Музыка");
    fs::create_directory(folder);
    path = utf8FromPath(folder / "debug_pelorn.txt");
    write(true, "entry\n");
    // Opened by its wide path, since bytes() would take the UTF-8 name as ANSI.
    std::ifstream in(folder / "debug_pelorn.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "entry\r\n");

    wchar_t saved[MAX_PATH + 1] = {};
    const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 1);
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    const std::string temporary = platform::temporaryFolder();
    // Put back before the check; null removes a variable that was not set.
    SetEnvironmentVariableW(L"TMP", savedLength ? saved : nullptr);
    EXPECT_EQ(temporary, utf8FromPath(folder) + "\\");
}

TEST(TemporaryFolder, IsTheSystemsFolderEndingInASeparator) {
    char expected[MAX_PATH + 1];
    ASSERT_GT(GetTempPathA(sizeof expected, expected), 0u);
    const std::string folder = platform::temporaryFolder();
    EXPECT_EQ(folder, expected);
    // Stops here on an empty string, for which back() is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
}

}  // namespace
