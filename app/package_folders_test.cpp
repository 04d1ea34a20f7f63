#include "app/package_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class PackageFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("quorrel-package-folders-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(root);
        for (const char* folder : {"first", "second", "empty"}) fs::create_directories(root / folder);
        // A folder that carries a package's name must not count as the package.
        fs::create_directories(root / "first" / "tunes.rar");
        std::ofstream(root / "first" / "artwork.dat") << "a";
        std::ofstream(root / "second" / "artwork.dat") << "b";
        std::ofstream(root / "second" / "tunes.rar") << "t";
    }
    void TearDown() override { fs::remove_all(root); }
    std::string folder(const char* name) const { return (root / name).string() + "/"; }
    fs::path root;
};

TEST_F(PackageFoldersTest, TheProgramFolderComesFirst) {
    EXPECT_EQ(packageFolders("/opt/quorrel/bin/"), std::vector<std::string>{"/opt/quorrel/bin/"});
}

TEST_F(PackageFoldersTest, APackageIsTakenFromTheFirstFolderThatHoldsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::string expected;
    };
    const Case cases[] = {
        {"artwork.dat", {folder("first"), folder("second")}, folder("first") + "artwork.dat"},
        {"artwork.dat", {folder("second"), folder("first")}, folder("second") + "artwork.dat"},
        {"tunes.rar", {folder("first"), folder("second")}, folder("second") + "tunes.rar"},
        // Nowhere: the first folder's path, which the asset check reports missing.
        {"tunes.rar", {folder("empty"), folder("first")}, folder("empty") + "tunes.rar"},
        {"artwork.dat", {}, "artwork.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locatePackage(c.name, c.folders), c.expected) << c.name << " in " << c.folders.size() << " folders";
    }
}

}  // namespace
