#include "app/media_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/scratch_folder.h"

namespace {

TEST(MediaArt, FileUrlsPercentEncodeAllButUnreservedBytesAndSlashes) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/usr/share/icons/quorrel.png", "file:///usr/share/icons/quorrel.png"},
        {"/opt/My Player #1/a%b?.png", "file:///opt/My%20Player%20%231/a%25b%3F.png"},
        {"/home/z\xC3\xA9/x~y_z-1.png", "file:///home/z%C3%A9/x~y_z-1.png"},
        {"/C:/Program Files/Quorrel/quorrel.png", "file:///C:/Program%20Files/Quorrel/quorrel.png"},
        {"", "file://"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileUrlOf(c.path), c.url) << c.path;
}

// The icon an installation puts under PREFIX/share, for a program in
// PREFIX/bin; none there (a build folder), or no program folder, gives none.
TEST(MediaArt, TheInstalledIconIsFoundBesideTheProgram) {
    ScratchFolder prefix("quorrel-art");
    const std::string bin = prefix.file("with space/bin") + "/";
    EXPECT_EQ(installedArtUrl(bin), "");
    EXPECT_EQ(installedArtUrl(""), "");
    prefix.write("with space/bin/quorrel", std::string("program"));
    prefix.write("with space/share/icons/hicolor/256x256/apps/quorrel.png", std::string("png"));
    std::string path =
        std::filesystem::weakly_canonical(prefix.file("with space/share/icons/hicolor/256x256/apps/quorrel.png"))
            .generic_string();
    if (path.front() != '/') path = "/" + path;
    const std::string want = fileUrlOf(path);
    EXPECT_EQ(installedArtUrl(bin), want);
    EXPECT_NE(want.find("with%20space/share/"), std::string::npos) << want;
    // A folder where the icon should be is not a picture.
    ScratchFolder other("quorrel-art");
    other.write("share/icons/hicolor/256x256/apps/quorrel.png/inside", std::string("x"));
    EXPECT_EQ(installedArtUrl(other.file("bin") + "/"), "");
}

}  // namespace
