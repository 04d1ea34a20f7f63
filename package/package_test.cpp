/*
 * Exercises Package and its file slot end to end: files, archives and fake embedded resources are
 * set up, opened through Package::open and read back through PackageFile::load. The fixture makes
 * a scratch folder the working directory, so tests can use bare relative names, and resets the
 * fake platform around each test. Where several sources could answer to one name, their contents
 * differ, so the bytes loaded show which source was read. The failure tests check both the state
 * of the package and that its slot can no longer load.
 */
#include "package/package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "base/file_names.h"
#include "testkit/test_fixtures.h"
#include "testkit/fake_platform.h"
#include "testkit/scratch_folder.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::BytesOf;

namespace {

class PackageTest : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so these tests can't share a process
    // with others running at the same time. If chdir fails, the fatal assertion keeps the test
    // body from running in the wrong folder.
    void SetUp() override {
        fake::reset();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        std::error_code ignored;
        // Members are destroyed after TearDown, so the process has already left the scratch folder
        // when `scratch` goes. The error_code overload reports a failure without throwing.
        fs::current_path(fs::temp_directory_path(), ignored);
        fake::reset();
    }
    void write(const std::string& path, const Bytes& bytes) { scratch.write(path, bytes); }
    // Needs a block in the slot, or a size of 0: release() drops the block but leaves `size` as it
    // was, so calling this after release() would build a range from null.
    static Bytes loaded(const PackageFile& f) { return Bytes(f.getData(), f.getData() + f.size); }

    // Must stay declared before `dir`, whose initializer reads scratch.path: members are
    // initialized in declaration order.
    ScratchFolder scratch{"quorrel-package"};
    std::string dir = scratch.path.string();
};

// Only the second entry has a password, so a test can tell a missing password from an archive that
// can't be read at all.
Bytes sampleArchive() {
    return fixture::BuildArchive({
        {.name = "base.png", .data = BytesOf("base picture")},
        {.name = "secret.txt", .data = BytesOf("hidden"), .password = "Tr4ck3r#Nite"},
    });
}

}  // namespace

TEST_F(PackageTest, StartsNotOpen) {
    Package p;
    EXPECT_EQ(p.mode, PackageMode::Closed);
    EXPECT_EQ(p.archiveSize, -1);
    EXPECT_EQ(p.archiveBytes, nullptr);
    EXPECT_FALSE(p.password);
    EXPECT_EQ(p.file.getData(), nullptr);
    EXPECT_EQ(p.file.size, 0u);
    // The slot's mode starts as Directory although the package's own starts as Closed.
    EXPECT_EQ(p.file.mode, PackageMode::Directory);
    EXPECT_FALSE(p.file.release());
}

TEST_F(PackageTest, DirectoryPrefixIsJoinedWithoutASeparator) {
    // One file for each way of joining: "art/" + "base.png" gives art/base.png, while "art" +
    // "base.png" gives artbase.png.
    write("art/base.png", BytesOf("in the folder"));
    write("artbase.png", BytesOf("next to it"));
    write("base.png", BytesOf("current folder"));
    write("empty.bin", {});
    struct Case {
        const char* prefix;
        const char* name;
        const char* expected;  // null: the load fails
    } cases[] = {
        {"art/", "base.png", "in the folder"},
        {"art", "base.png", "next to it"},
        {nullptr, "base.png", "current folder"},
        {nullptr, "empty.bin", ""},
        {"art/", "missing.png", nullptr},
    };
    for (const Case& c : cases) {
        Package p;
        ASSERT_TRUE(p.open(PackageMode::Directory, c.prefix));
        EXPECT_EQ(p.mode, PackageMode::Closed);  // a directory package stays Closed itself
        const bool ok = p.file.load(c.name);
        EXPECT_EQ(ok, c.expected != nullptr) << (c.prefix ? c.prefix : "(null)") << c.name;
        if (c.expected) {
            // Holds for empty.bin too: a file of length 0 still gets a one-byte block, so a
            // non-null pointer with size 0 means loaded but empty.
            EXPECT_NE(p.file.getData(), nullptr);
            EXPECT_EQ(loaded(p.file), BytesOf(c.expected));
        } else {
            EXPECT_EQ(p.file.getData(), nullptr);
        }
    }
}

TEST_F(PackageTest, OverlongDirectoryPathsAreRefused) {
    // A file of that name lies in the working folder, so a refused prefix
    // that still left the package open there would load it.
    write("base.png", BytesOf("working folder"));
    Package p;
    const std::string longPrefix(300, 'x');
    EXPECT_FALSE(p.open(PackageMode::Directory, longPrefix.c_str()));
    EXPECT_FALSE(p.file.load("base.png"));
    EXPECT_EQ(p.file.getData(), nullptr);

    // The prefix passes, as 250 is within PrefixLimit (255), but the joined path has 250 + 300 =
    // 550 characters, over PathLimit (511), so load refuses it before opening a file.
    ASSERT_TRUE(p.open(PackageMode::Directory, std::string(250, 'y').c_str()));
    EXPECT_FALSE(p.file.load(std::string(300, 'z').c_str()));
}

TEST_F(PackageTest, ArchiveFromAFile) {
    write("artwork.dat", sampleArchive());
    auto* p = new Package;
    std::string password = "Tr4ck3r#Nite";
    ASSERT_TRUE(p->open(PackageMode::Archive, "artwork.dat", password.c_str()));
    password.assign(password.size(), '*');  // the caller may discard its text
    EXPECT_EQ(p->mode, PackageMode::Archive);
    EXPECT_EQ(p->file.mode, PackageMode::Archive);
    EXPECT_EQ(p->archiveSize, int64_t(sampleArchive().size()));

    ASSERT_TRUE(p->file.load("base.png"));
    EXPECT_EQ(loaded(p->file), BytesOf("base picture"));
    ASSERT_TRUE(p->file.load("secret.txt"));
    EXPECT_EQ(loaded(p->file), BytesOf("hidden"));
    // An archive load frees the held block before it extracts, so a failed one leaves the slot
    // empty, not with the contents of secret.txt.
    EXPECT_FALSE(p->file.load("missing.png"));
    EXPECT_EQ(p->file.getData(), nullptr);
    EXPECT_EQ(p->file.size, 0u);

    // After close the loaded block stays, and no load succeeds.
    ASSERT_TRUE(p->file.load("base.png"));
    p->close();
    EXPECT_EQ(p->mode, PackageMode::Closed);
    EXPECT_EQ(p->file.mode, PackageMode::Closed);
    EXPECT_EQ(p->archiveBytes, nullptr);
    EXPECT_FALSE(p->password);
    // The slot owns its extracted block separately from archiveBytes, and close() touches neither
    // that block nor its size.
    EXPECT_EQ(loaded(p->file), BytesOf("base picture"));
    EXPECT_FALSE(p->file.load("base.png"));
    EXPECT_TRUE(p->file.release());
    EXPECT_FALSE(p->file.release());
    // The destructor calls close() again, so closing an already closed package has to be harmless.
    delete p;
}

// archiveSize holds the length of every archive file the package reads (up to
// one byte short of 4 GiB), not only those below 2 GiB.
static_assert(std::numeric_limits<decltype(Package::archiveSize)>::max() >= int64_t(UINT32_MAX) - 1);
// The type must be signed because -1 stands for no archive file held.
static_assert(std::numeric_limits<decltype(Package::archiveSize)>::min() < 0);

// Names are UTF-8, also with characters the system's ANSI code page lacks
// (Windows reads narrow names in it): an archive and a folder package in a
// folder named in Cyrillic.
TEST_F(PackageTest, NamesOutsideTheAnsiCodePageOpen) {
    const fs::path folder = scratch.path / pathFromUtf8("Музыка");
    fs::create_directory(folder);
    const Bytes archive = sampleArchive();
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before open reads it.
    std::ofstream(folder / "artwork.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    std::ofstream(folder / "base.png", std::ios::binary) << "loose picture";

    Package p;
    ASSERT_TRUE(p.open(PackageMode::Archive, utf8FromPath(folder / "artwork.dat").c_str(), "Tr4ck3r#Nite"));
    ASSERT_TRUE(p.file.load("base.png"));
    EXPECT_EQ(loaded(p.file), BytesOf("base picture"));
    // Switches from archive to directory without a close in between. The slash is added because
    // prefix and name are joined as they stand.
    ASSERT_TRUE(p.open(PackageMode::Directory, (utf8FromPath(folder) + "/").c_str()));
    ASSERT_TRUE(p.file.load("base.png"));
    EXPECT_EQ(loaded(p.file), BytesOf("loose picture"));
    p.close();
}

TEST_F(PackageTest, ArchiveWithoutPasswordFailsEncipheredEntries) {
    write("tunes.rar", sampleArchive());
    Package p;
    ASSERT_TRUE(p.open(PackageMode::Archive, "tunes.rar"));
    EXPECT_FALSE(p.password);
    EXPECT_TRUE(p.file.load("base.png"));
    EXPECT_FALSE(p.file.load("secret.txt"));
}

TEST_F(PackageTest, FailedOpens) {
    Package p;
    p.findResource = platform::findDataResource;
    // Value 1 lies between Directory (0) and Archive (2) and names no mode. The enum's fixed
    // underlying type makes the cast valid.
    EXPECT_FALSE(p.open(static_cast<PackageMode>(1), "artwork.dat"));
    EXPECT_FALSE(p.open(PackageMode::Archive, "missing.dat", "pw"));
    EXPECT_EQ(p.mode, PackageMode::Closed);
    EXPECT_EQ(p.archiveSize, -1);
    EXPECT_FALSE(p.password);
    EXPECT_EQ(p.file.password, nullptr);
    EXPECT_FALSE(p.file.load("base.png"));
    // A missing resource fails the same way.
    EXPECT_FALSE(p.open(PackageMode::Archive, resourcePath(101)));
    EXPECT_EQ(p.mode, PackageMode::Closed);
}

// A failed open leaves the package not open whatever was open before it: no
// load succeeds, although the earlier source still holds the files.
TEST_F(PackageTest, AFailedOpenClosesWhatWasOpenBefore) {
    write("art/base.png", BytesOf("in the folder"));
    write("tunes.rar", sampleArchive());
    fake::state().dataResources[101] = sampleArchive();
    struct Opening {
        const char* what;
        PackageMode mode;
        const char* path;  // failures: null for an overlong prefix
    };
    // The resource case leaves archiveBytes null, so open's early close() is skipped and the reset
    // rests on failOpen() alone.
    const Opening befores[] = {
        {"directory", PackageMode::Directory, "art/"},
        {"archive file", PackageMode::Archive, "tunes.rar"},
        {"resource archive", PackageMode::Archive, resourcePath(101)},
    };
    // Each entry leaves open by a different failing return, giving 3 × 4 = 12 pairings with the
    // sources above.
    const Opening failures[] = {
        {"missing archive file", PackageMode::Archive, "missing.dat"},
        {"missing resource", PackageMode::Archive, resourcePath(102)},
        {"unknown mode", static_cast<PackageMode>(1), "tunes.rar"},
        {"overlong prefix", PackageMode::Directory, nullptr},
    };
    const std::string overlong(300, 'x');
    for (const Opening& before : befores) {
        for (const Opening& failure : failures) {
            SCOPED_TRACE(std::string(before.what) + ", then " + failure.what);
            Package p;
            p.findResource = platform::findDataResource;
            // The directory case ignores the password, since open returns before storing it.
            ASSERT_TRUE(p.open(before.mode, before.path, "Tr4ck3r#Nite"));
            ASSERT_TRUE(p.file.load("base.png"));
            EXPECT_FALSE(p.open(failure.mode, failure.path ? failure.path : overlong.c_str()));
            EXPECT_EQ(p.mode, PackageMode::Closed);
            EXPECT_EQ(p.archiveSize, -1);
            EXPECT_FALSE(p.password);
            EXPECT_EQ(p.file.password, nullptr);
            EXPECT_FALSE(p.file.load("base.png"));
            EXPECT_FALSE(p.file.load("secret.txt"));
            // As after a close, the block loaded before stays.
            EXPECT_NE(p.file.getData(), nullptr);
        }
    }
}

TEST_F(PackageTest, ArchiveFromTheProgramResource) {
    fake::state().dataResources[101] = sampleArchive();
    Package p;
    // Without a way to find resources, none is found.
    EXPECT_FALSE(p.open(PackageMode::Archive, resourcePath(101), "Tr4ck3r#Nite"));
    p.findResource = platform::findDataResource;
    ASSERT_TRUE(p.open(PackageMode::Archive, resourcePath(101), "Tr4ck3r#Nite"));
    EXPECT_EQ(p.archiveBytes, nullptr);
    EXPECT_EQ(p.archiveSize, -1);
    // The same address shows that the resource is borrowed, not copied: its bytes must outlive the
    // package's use of them. That is also why archiveBytes stays null and archiveSize stays -1.
    EXPECT_EQ(p.archive.data, fake::state().dataResources[101].data());
    ASSERT_TRUE(p.file.load("secret.txt"));
    EXPECT_EQ(loaded(p.file), BytesOf("hidden"));
}

TEST_F(PackageTest, ReopeningReleasesTheEarlierArchive) {
    // Both archives name their entry `x`, so only its contents can show that the slot reads the
    // second one.
    write("one.rar", fixture::BuildArchive({{.name = "x", .data = BytesOf("one")}}));
    write("two.rar", fixture::BuildArchive({{.name = "x", .data = BytesOf("two")}}));
    Package p;
    ASSERT_TRUE(p.open(PackageMode::Archive, "one.rar"));
    ASSERT_TRUE(p.open(PackageMode::Archive, "two.rar"));
    ASSERT_TRUE(p.file.load("x"));
    EXPECT_EQ(loaded(p.file), BytesOf("two"));
}
