#include "app/package_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testkit/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class PackageFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"first", "second", "empty"}) fs::create_directories(root / folder);
        // A folder that carries a package's name must not count as the package.
        fs::create_directories(root / "first" / "tunes.rar");
        std::ofstream(root / "first" / "artwork.dat") << "a";
        std::ofstream(root / "second" / "artwork.dat") << "b";
        std::ofstream(root / "second" / "tunes.rar") << "t";
    }
    std::string folder(const char* name) const { return (root / name).string() + "/"; }
    ScratchFolder scratch{"quorrel-package-folders"};
    fs::path root = scratch.path;
};

TEST_F(PackageFoldersTest, TheProgramFolderComesFirstThenTheInstalledDataFolder) {
    EXPECT_EQ(packageFolders("/opt/quorrel/bin/"),
              (std::vector<std::string>{"/opt/quorrel/bin/", "/opt/quorrel/bin/../share/quorrel/"}));
    // An unknown program folder leaves the working folder alone: a data
    // folder relative to wherever the player was started means nothing.
    EXPECT_EQ(packageFolders(""), std::vector<std::string>{""});
}

// An installed layout: the program in bin/, its packages in share/quorrel/.
TEST_F(PackageFoldersTest, AnInstalledPlayerFindsItsPackagesInShare) {
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "prefix" / "share" / "quorrel");
    std::ofstream(root / "prefix" / "share" / "quorrel" / "tunes.rar") << "t";
    const std::vector<std::string> folders = packageFolders((root / "prefix" / "bin").string() + "/");
    EXPECT_EQ(locatePackage("tunes.rar", folders), (root / "prefix" / "bin").string() + "/../share/quorrel/tunes.rar");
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
