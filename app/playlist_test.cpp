/*
 * Checks that playlists built from given and built-in rows keep their order, cut long text and set
 * tuneCount, which each test restores on leaving.
 */
#include "app/playlist.h"

#include <gtest/gtest.h>

#include <string>

#include "app/playlist_rows.h"

namespace {

// The destructor runs even when an ASSERT returns early, so a changed count cannot leak into later
// tests.
struct TuneCountGuard {
    int32_t saved = tuneCount;
    ~TuneCountGuard() { tuneCount = saved; }
};

TEST(Playlist, FilledFromRowsInOrder) {
    TuneCountGuard guard;
    const TuneText rows[] = {{"One [A]", "one.it"}, {"Two [B]", "two.xm"}, {"Three [C]", "three.it"}};
    Tune* playlist = buildPlaylistFrom(rows, 3);
    EXPECT_EQ(tuneCount, 3);
    EXPECT_STREQ(playlist[0].title, "One [A]");
    EXPECT_STREQ(playlist[1].fileName, "two.xm");
    EXPECT_STREQ(playlist[2].title, "Three [C]");
    freePlaylist(playlist);
}

TEST(Playlist, OverlongTextIsCutToTheField) {
    TuneCountGuard guard;
    const std::string longTitle(400, 'x');
    const TuneText rows[] = {{longTitle.c_str(), "a.it"}};
    Tune* playlist = buildPlaylistFrom(rows, 1);
    // Of the 400 characters, 254 fit the 255-byte field beside the terminator.
    EXPECT_EQ(std::string(playlist[0].title), std::string(254, 'x'));
    freePlaylist(playlist);
}

TEST(Playlist, BuiltInRowsFillNineTunes) {
    TuneCountGuard guard;
    // Cleared first because tuneCount starts at 9, which would satisfy the check below without any
    // build.
    tuneCount = 0;
    Tune* playlist = buildPlaylist();
    ASSERT_EQ(tuneCount, 9);
    for (int32_t i = 0; i < tuneCount; ++i) {
        EXPECT_STREQ(playlist[i].title, playlistRows[i].title);
        EXPECT_STREQ(playlist[i].fileName, playlistRows[i].fileName);
    }
    freePlaylist(playlist);
}

}  // namespace
