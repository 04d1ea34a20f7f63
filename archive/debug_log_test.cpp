#include "archive/debug_log.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/extract.h"
#include "testkit/test_fixtures.h"
#include "platform/log_file.h"
#include "testkit/scratch_folder.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fs = std::filesystem;

namespace {

uint32_t ticks = 0;
uint32_t testTicks() { return ticks; }

// The player's sink: the platform's log files, with a clock the test sets.
DebugLogSink platformSink() {
    return DebugLogSink{platform::openLogFile, platform::writeLogFile, platform::closeLogFile, testTicks,
                        platform::temporaryFolder()};
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticks = 0;
        const char* old = std::getenv(TemporaryFolderVariable);
        if (old) oldTmpdir = old, hadTmpdir = true;
        setenv(TemporaryFolderVariable, dir.c_str(), 1);
        ConnectDebugLog(platformSink());
    }
    void TearDown() override {
        if (hadTmpdir) setenv(TemporaryFolderVariable, oldTmpdir.c_str(), 1);
        else unsetenv(TemporaryFolderVariable);
        debugLog() = DebugLog{};
    }
    // The log's text with the system's line ends read as line feeds.
    std::string logText() {
        std::ifstream in(logPath());
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        std::erase(text, '\r');
        return text;
    }
    std::string logPath() const { return scratch.file("debug_pelorn.txt"); }
    // The log is a plain file readable and writable by its owner alone. On
    // Windows its access list is checked in platform/log_file_win32_test.cpp.
    void expectOwnerOnlyRegularFile() const {
#ifndef _WIN32
        struct stat st;
        ASSERT_EQ(lstat(logPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    }
    ScratchFolder scratch{"quorrel-log"};
    std::string dir = scratch.path.string(), oldTmpdir;
    bool hadTmpdir = false;
};

int extract(const fixture::Bytes& bytes, const char* name, const char* password) {
    MemoryArchive archive{bytes.data(), uint32_t(bytes.size()), 0};
    uint8_t* out = nullptr;
    uint32_t size = 0;
    const int ok = ExtractEntry(&out, &size, name, &archive, password);
    std::free(out);
    return ok;
}

}  // namespace

TEST_F(DebugLogTest, FirstExtractionWritesTheBannerAndEveryExtractionItsLines) {
    ticks = 1000;
    const auto archive = fixture::BuildArchive({{.name = "a.txt", .data = fixture::BytesOf("hello"), .password = "s3cret-pw"}});
    EXPECT_EQ(extract(archive, "a.txt", "s3cret-pw"), 1);
    ticks = 1250;
    EXPECT_EQ(extract(archive, "missing", "s3cret-pw"), 0);

    EXPECT_EQ(DebugLogPath(), logPath());
    const std::string text = logText();
    EXPECT_EQ(text.rfind("Debug log of Pexlar's Tessivar\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n(executable compiled on ", 0), 0u);
    EXPECT_NE(text.find(" at "), std::string::npos);
    EXPECT_NE(text.find("\n        0 ms (line "), std::string::npos);
    EXPECT_NE(text.find(" in extract.cpp):\n              - Extracting >a.txt< from >"), std::string::npos);
    EXPECT_NE(text.find("              - Extracted 5 Bytes.\n"), std::string::npos);
    EXPECT_NE(text.find("\n      250 ms (line "), std::string::npos);
    EXPECT_NE(text.find("- Error - couldn't extract >missing< and allocated 0 Bytes of unused memory!\n"),
              std::string::npos);
    EXPECT_EQ(text.find("s3cret-pw"), std::string::npos);  // never the password
    EXPECT_EQ(text.find("Debug log", 10), std::string::npos);  // one banner
    expectOwnerOnlyRegularFile();
}

#ifndef _WIN32
// Links planted in the shared folder, the POSIX way; the Windows log's files
// meet theirs in platform/log_file_win32_test.cpp.

TEST_F(DebugLogTest, SymbolicLinkOrMissingFolderLeavesTheLogOff) {
    const std::string target = dir + "/target.txt";
    std::ofstream(target) << "keep";
    ASSERT_EQ(symlink(target.c_str(), (dir + "/debug_pelorn.txt").c_str()), 0);
    OpenDebugLog(DebugLogPath().c_str());
    EXPECT_FALSE(debugLog().active);
    WriteDebugLog("message", __FILE__, __LINE__);
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep");

    ConnectDebugLog(platformSink());
    OpenDebugLog((dir + "/no/such/folder/debug_pelorn.txt").c_str());
    EXPECT_FALSE(debugLog().active);
    EXPECT_FALSE(fs::exists(dir + "/no"));
}

// A file with a second name (a hard link planted in the shared folder) is
// neither truncated by the first extraction nor appended to later.
TEST_F(DebugLogTest, HardLinkedLogIsLeftAlone) {
    const std::string target = dir + "/target.txt";
    const std::string log = dir + "/debug_pelorn.txt";
    std::ofstream(target) << "keep";
    ASSERT_EQ(link(target.c_str(), log.c_str()), 0);
    OpenDebugLog(DebugLogPath().c_str());
    EXPECT_FALSE(debugLog().active);
    WriteDebugLog("message", __FILE__, __LINE__);

    // Linked after the log was opened: entries are dropped instead.
    ASSERT_EQ(unlink(log.c_str()), 0);
    ConnectDebugLog(platformSink());
    OpenDebugLog(DebugLogPath().c_str());
    ASSERT_TRUE(debugLog().active);
    ASSERT_EQ(unlink(log.c_str()), 0);
    ASSERT_EQ(link(target.c_str(), log.c_str()), 0);
    WriteDebugLog("message", __FILE__, __LINE__);

    std::ifstream in(target);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "keep");
}

#endif

// A log deleted while the program runs is made again by the next entry, with
// the same owner-only mode.
TEST_F(DebugLogTest, DeletedLogIsCreatedAgain) {
    const auto archive = fixture::BuildArchive({{.name = "a.txt", .data = fixture::BytesOf("hello")}});
    EXPECT_EQ(extract(archive, "a.txt", nullptr), 1);
    ASSERT_TRUE(debugLog().active);
    ASSERT_TRUE(fs::remove(logPath()));

    EXPECT_EQ(extract(archive, "a.txt", nullptr), 1);
    const std::string text = logText();
    EXPECT_NE(text.find("- Extracting >a.txt< from >"), std::string::npos);
    EXPECT_NE(text.find("- Extracted 5 Bytes.\n"), std::string::npos);
    expectOwnerOnlyRegularFile();
}

// Without a sink (the tool, the fuzz targets) extractions work and no log
// file appears.
TEST_F(DebugLogTest, WithoutASinkTheLogStaysOff) {
    ConnectDebugLog(DebugLogSink{});
    const auto archive = fixture::BuildArchive({{.name = "a.txt", .data = fixture::BytesOf("hello")}});
    EXPECT_EQ(extract(archive, "a.txt", nullptr), 1);
    EXPECT_EQ(extract(archive, "missing", nullptr), 0);
    EXPECT_FALSE(debugLog().active);
    EXPECT_FALSE(fs::exists(logPath()));
}
