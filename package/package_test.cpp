#include "package/package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/test_fixtures.h"
#include "testing/fake_platform.h"
#include "testing/scratch_folder.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::BytesOf;

namespace {

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        fake::reset();
    }
    void write(const std::string& path, const Bytes& bytes) { scratch.write(path, bytes); }
    static Bytes loaded(const PackageFile& f) { return Bytes(f.getData(), f.getData() + f.size); }

    ScratchFolder scratch{"quorrel-package"};
    std::string dir = scratch.path.string();
};

Bytes sampleArchive() {
    return fixture::BuildArchive({
        {.name = "base.png", .data = BytesOf("base picture")},
        {.name = "secret.txt", .data = BytesOf("hidden"), .password = "Tr4ck3r#Nite"},
    });
}

}  // namespace

TEST_F(PackageTest, StartsNotOpen) {
    Package p;
    EXPECT_EQ(p.mode, PackageClosed);
    EXPECT_EQ(p.archiveSize, -1);
    EXPECT_EQ(p.archiveBytes, nullptr);
    EXPECT_EQ(p.password, nullptr);
    EXPECT_EQ(p.file.getData(), nullptr);
    EXPECT_EQ(p.file.size, 0u);
    EXPECT_EQ(p.file.mode, PackageDirectory);
    EXPECT_FALSE(p.file.release());
}

TEST_F(PackageTest, DirectoryPrefixIsJoinedWithoutASeparator) {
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
        ASSERT_TRUE(p.open(PackageDirectory, c.prefix));
        EXPECT_EQ(p.mode, PackageClosed);  // a directory package keeps mode -1
        const bool ok = p.file.load(c.name);
        EXPECT_EQ(ok, c.expected != nullptr) << (c.prefix ? c.prefix : "(null)") << c.name;
        if (c.expected) {
            EXPECT_NE(p.file.getData(), nullptr);
            EXPECT_EQ(loaded(p.file), BytesOf(c.expected));
        } else {
            EXPECT_EQ(p.file.getData(), nullptr);
        }
    }
}

TEST_F(PackageTest, OverlongDirectoryPathsAreRefused) {
    Package p;
    const std::string longPrefix(300, 'x');
    EXPECT_FALSE(p.open(PackageDirectory, longPrefix.c_str()));
    ASSERT_TRUE(p.open(PackageDirectory, std::string(250, 'y').c_str()));
    EXPECT_FALSE(p.file.load(std::string(300, 'z').c_str()));
}

TEST_F(PackageTest, ArchiveFromAFile) {
    write("artwork.dat", sampleArchive());
    auto* p = new Package;
    std::string password = "Tr4ck3r#Nite";
    ASSERT_TRUE(p->open(PackageArchive, "artwork.dat", password.c_str()));
    password.assign(password.size(), '*');  // the caller may discard its text
    EXPECT_EQ(p->mode, PackageArchive);
    EXPECT_EQ(p->file.mode, PackageArchive);
    EXPECT_EQ(p->archiveSize, int32_t(sampleArchive().size()));

    ASSERT_TRUE(p->file.load("base.png"));
    EXPECT_EQ(loaded(p->file), BytesOf("base picture"));
    ASSERT_TRUE(p->file.load("secret.txt"));
    EXPECT_EQ(loaded(p->file), BytesOf("hidden"));
    EXPECT_FALSE(p->file.load("missing.png"));
    EXPECT_EQ(p->file.getData(), nullptr);
    EXPECT_EQ(p->file.size, 0u);

    // After close the loaded block stays, and no load succeeds.
    ASSERT_TRUE(p->file.load("base.png"));
    p->close();
    EXPECT_EQ(p->mode, PackageClosed);
    EXPECT_EQ(p->file.mode, PackageClosed);
    EXPECT_EQ(p->archiveBytes, nullptr);
    EXPECT_EQ(p->password, nullptr);
    EXPECT_EQ(loaded(p->file), BytesOf("base picture"));
    EXPECT_FALSE(p->file.load("base.png"));
    EXPECT_TRUE(p->file.release());
    EXPECT_FALSE(p->file.release());
    delete p;
}

TEST_F(PackageTest, ArchiveWithoutPasswordFailsEncipheredEntries) {
    write("tunes.rar", sampleArchive());
    Package p;
    ASSERT_TRUE(p.open(PackageArchive, "tunes.rar"));
    EXPECT_EQ(p.password, nullptr);
    EXPECT_TRUE(p.file.load("base.png"));
    EXPECT_FALSE(p.file.load("secret.txt"));
}

TEST_F(PackageTest, FailedOpens) {
    Package p;
    EXPECT_FALSE(p.open(1, "artwork.dat"));
    EXPECT_FALSE(p.open(PackageArchive, "missing.dat", "pw"));
    EXPECT_EQ(p.mode, PackageClosed);
    EXPECT_EQ(p.archiveSize, -1);
    EXPECT_EQ(p.password, nullptr);
    EXPECT_EQ(p.file.password, nullptr);
    EXPECT_FALSE(p.file.load("base.png"));
    // A missing resource fails the same way.
    EXPECT_FALSE(p.open(PackageArchive, resourcePath(101)));
    EXPECT_EQ(p.mode, PackageClosed);
}

TEST_F(PackageTest, ArchiveFromTheProgramResource) {
    fake::state().dataResources[101] = sampleArchive();
    Package p;
    ASSERT_TRUE(p.open(PackageArchive, resourcePath(101), "Tr4ck3r#Nite"));
    EXPECT_EQ(p.archiveBytes, nullptr);
    EXPECT_EQ(p.archiveSize, -1);
    EXPECT_EQ(p.archive.data, fake::state().dataResources[101].data());
    ASSERT_TRUE(p.file.load("secret.txt"));
    EXPECT_EQ(loaded(p.file), BytesOf("hidden"));
}

TEST_F(PackageTest, ReopeningReleasesTheEarlierArchive) {
    write("one.rar", fixture::BuildArchive({{.name = "x", .data = BytesOf("one")}}));
    write("two.rar", fixture::BuildArchive({{.name = "x", .data = BytesOf("two")}}));
    Package p;
    ASSERT_TRUE(p.open(PackageArchive, "one.rar"));
    ASSERT_TRUE(p.open(PackageArchive, "two.rar"));
    ASSERT_TRUE(p.file.load("x"));
    EXPECT_EQ(loaded(p.file), BytesOf("two"));
}
