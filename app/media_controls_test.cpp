/*
 * Checks how a title is split, how the player's state becomes the status shown to the desktop, and
 * which command each desktop request posts. The tests set the player's fields and the fake sound
 * library's answers, then call the functions directly, with no frame loop running. followTune
 * fills a MediaTune and mediaStatusOf reads it, so a test that changes the tune or music calls
 * followTune again before it looks at the status. Requests run the other way: onMediaRequest posts
 * into the shared commandMailbox, and the test takes the command out again.
 */
#include "app/media_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/handlers.h"
#include "testkit/test_player.h"

namespace {

// Only a bracket that closes on the last character names an artist, so text after it or a missing
// "]" leaves the whole string as title. The spaces before the bracket go, both of them in "Spaced
// [Two Words]", and "[Only]" gives an empty title.
TEST(SplitTitle, TakesTheBracketedArtistAtTheEnd) {
    struct Case {
        const char* text;
        const char* title;
        const char* artist;
    };
    const Case cases[] = {
        {"Menu Theme [Toscano]", "Menu Theme", "Toscano"},
        {"The Big March in Space [Sucupira]", "The Big March in Space", "Sucupira"},
        {"Spaced  [Two Words]", "Spaced", "Two Words"},
        {"[Only]", "", "Only"},
        {"No Artist", "No Artist", ""},
        {"Bracket [inside] here", "Bracket [inside] here", ""},
        {"Unclosed [Artist", "Unclosed [Artist", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const TitleParts parts = splitTitle(c.text);
        EXPECT_EQ(parts.title, c.title) << c.text;
        EXPECT_EQ(parts.artist, c.artist) << c.text;
    }
    // A null text counts as an empty title.
    EXPECT_EQ(splitTitle(nullptr).title, "");
}

// Gives each test a player on the first of three tunes with a music loaded. The served player, the
// mailbox and the fakes outlive a test, so they are reset both before and after it.
class MediaControls : public ::testing::Test {
protected:
    Player player;
    TuneText rows[3] = {{"First [A]", "one.it"}, {"Second [B]", "two.xm"}, {"Third", "three.it"}};

    void SetUp() override {
        resetFakesAndSharedState();
        player.playlist.reset(buildPlaylistFrom(rows, 3));
        player.currentTime = testTime;
        // Any handle but 0 will do, since 0 stands for no music.
        player.music.music = 0x1001;
        resetClock(player.clock, testNow);
    }
    // Some tests leave this fixture's player as the one served; the reset drops that pointer
    // before the player is destroyed.
    void TearDown() override {
        player.playlist.reset();
        resetFakesAndSharedState();
    }
};

TEST_F(MediaControls, StatusShowsTheTuneStateVolumeAndTime) {
    // Seconds become whole microseconds: 123.4567 gives 123456700 and the position 42.25 gives
    // 42250000. The volume goes from per cent to a fraction, 25 to 0.25.
    fake::sound().lengthSeconds = 123.4567;
    player.tuneIndex = 1;
    player.volumePercent = 25;
    player.playState = Paused;
    player.jumps = 3;
    fake::sound().positionSeconds = 42.25;

    MediaTune tune;
    followTune(player, tune);
    const platform::MediaStatus status = mediaStatusOf(player, tune);
    EXPECT_EQ(status.playback, platform::MediaPlayback::Paused);
    EXPECT_EQ(status.track, 1);
    // The status holds plain character pointers into `tune`, so the text is compared with STREQ;
    // EXPECT_EQ would compare addresses. `tune` must outlive the status.
    EXPECT_STREQ(status.title, "Second");
    EXPECT_STREQ(status.artist, "B");
    EXPECT_EQ(status.lengthMicroseconds, 123456700);
    EXPECT_EQ(status.positionMicroseconds, 42250000);
    EXPECT_DOUBLE_EQ(status.volume, 0.25);
    EXPECT_EQ(status.jumps, 3u);
    EXPECT_EQ(status.loop, platform::MediaLoop::Playlist);
    EXPECT_FALSE(status.shuffle);
    EXPECT_TRUE(status.canPlay);
    EXPECT_TRUE(status.canSeek);
    EXPECT_STREQ(status.artUrl, "");

    // The repeat and shuffle choices as the player holds them, the picture
    // as start-up found it; without music nothing can be played or sought.
    player.order.loop = LoopMode::None;
    player.order.shuffle = true;
    tune.artUrl = "file:///usr/share/icons/quorrel.png";
    EXPECT_EQ(mediaStatusOf(player, tune).loop, platform::MediaLoop::NoRepeat);
    EXPECT_TRUE(mediaStatusOf(player, tune).shuffle);
    EXPECT_STREQ(mediaStatusOf(player, tune).artUrl, "file:///usr/share/icons/quorrel.png");
    player.order.loop = LoopMode::Track;
    EXPECT_EQ(mediaStatusOf(player, tune).loop, platform::MediaLoop::Track);
    fake::sound().lengthSeconds = 0;
    player.music.music = 0;
    // The handle went from 0x1001 to 0, which counts as another music, so this call replaces the
    // length kept in `tune` before the status is built from it.
    followTune(player, tune);
    EXPECT_FALSE(mediaStatusOf(player, tune).canPlay);
    EXPECT_FALSE(mediaStatusOf(player, tune).canSeek);

    for (const auto& [state, playback] : {std::pair{Playing, platform::MediaPlayback::Playing},
                                          {Stopped, platform::MediaPlayback::Stopped}}) {
        player.playState = state;
        EXPECT_EQ(mediaStatusOf(player, tune).playback, playback) << state;
    }
}

TEST_F(MediaControls, TheTuneIsReadAgainOnlyWhenItChanges) {
    fake::sound().lengthSeconds = 10;
    MediaTune tune;
    followTune(player, tune);
    EXPECT_EQ(tune.lengthMicroseconds, 10000000);
    // Clearing the record of calls lets the check below see only what the second followTune asks
    // of the library, which must be nothing.
    fake::sound().calls.clear();
    followTune(player, tune);
    EXPECT_TRUE(fake::sound().calls.empty());

    // Another tune, or the same tune loaded again as a new music.
    fake::sound().lengthSeconds = 20;
    // Here the index changes while the music handle stays; further down the handle changes while
    // the index stays. Either one alone must cause a new read.
    player.tuneIndex = 2;
    followTune(player, tune);
    EXPECT_EQ(tune.parts.title, "Third");
    EXPECT_EQ(tune.parts.artist, "");
    EXPECT_EQ(tune.lengthMicroseconds, 20000000);
    fake::sound().lengthSeconds = 30;
    player.music.music = 0x1002;
    followTune(player, tune);
    EXPECT_EQ(tune.lengthMicroseconds, 30000000);

    // No music (a tune that could not be loaded): no length, and the library
    // is not asked.
    fake::sound().calls.clear();
    // The fake would still answer 30 seconds, so a length of 0 shows that the old value was
    // cleared and not read again.
    player.music.music = 0;
    followTune(player, tune);
    EXPECT_EQ(tune.lengthMicroseconds, 0);
    EXPECT_TRUE(fake::sound().calls.empty());
}

// The position the bus reads when asked is that moment's: what the sound
// library answers then for the tune heard, between frames too; with no
// player served it is 0.
// A new music for the tune published last (a one-tune playlist's Next) is
// published again with the title read afresh; the state published before
// is compared without reading the strings the tune held then.
TEST_F(MediaControls, ANewMusicForTheSameTuneIsPublishedAgain) {
    // Title and artist are too long for the buffer inside a std::string in the common libraries,
    // so their text lies on the heap. Reading the title afresh may free or overwrite it, which
    // makes a comparison through the old pointers show up.
    TuneText longRows[1] = {{"A Title Long Enough To Live Apart [Someone With A Long Name]", "one.it"}};
    player.playlist.reset(buildPlaylistFrom(longRows, 1));
    publishPlayerState(player);
    // Nothing has changed since the first call, so this one adds no entry; the two entries counted
    // below come from the first and third calls.
    publishPlayerState(player);
    player.music.music = 0x1002;
    // Index, title and length stay as they were, so the raised jump count is what sets this state
    // apart from the one published last.
    ++player.jumps;
    publishPlayerState(player);
    const auto& published = fake::state().mediaStatuses;
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published.back().title, "A Title Long Enough To Live Apart");
    EXPECT_EQ(published.back().artist, "Someone With A Long Name");
}

TEST_F(MediaControls, ThePositionIsReadAtTheMomentItIsAskedFor) {
    EXPECT_EQ(servedPosition(), 0);
    serveMediaRequests(&player);
    player.playState = Playing;
    fake::sound().positionSeconds = 7;
    EXPECT_EQ(servedPosition(), 7000000);
    // Nothing is published between the two reads, so 10500000 can only come from asking the
    // library again.
    fake::sound().positionSeconds = 10.5;  // no frame since
    EXPECT_EQ(servedPosition(), 10500000);
    serveMediaRequests(nullptr);
    EXPECT_EQ(servedPosition(), 0);
}

TEST_F(MediaControls, RequestsPostWhatTheButtonsPost) {
    setWidgetHandlers();
    struct Case {
        platform::MediaRequest request;
        double value;  // the volume or the seconds
        PlayState state;
        Command posted;
        int32_t argument;
    };
    using R = platform::MediaRequest;
    // Volumes are rounded to whole per cent and held to 0..100: 0.996 gives 100 where cutting off
    // would give 99. Seconds are rounded too, -4.6 to -5, and held to a thousand million either
    // way, so that 1e300 still fits the 32-bit argument. PlayPause pauses only while playing;
    // paused or stopped, it plays.
    const Case cases[] = {
        {R::Play, 0, Paused, Play, 0},
        {R::Pause, 0, Playing, Pause, 0},
        {R::PlayPause, 0, Playing, Pause, 0},
        {R::PlayPause, 0, Paused, Play, 0},
        {R::PlayPause, 0, Stopped, Play, 0},
        {R::Stop, 0, Playing, Stop, 0},
        {R::Next, 0, Playing, Next, 0},
        {R::Previous, 0, Playing, Previous, 0},
        {R::Quit, 0, Playing, Quit, 0},
        {R::Raise, 0, Stopped, Raise, 0},
        {R::SetVolume, 0.25, Playing, SetVolume, 25},
        {R::SetVolume, 1.0, Playing, SetVolume, 100},
        {R::SetVolume, 0.996, Playing, SetVolume, 100},
        {R::SetVolume, 2.5, Playing, SetVolume, 100},
        {R::SetVolume, -1.0, Playing, SetVolume, 0},
        {R::Seek, 5.0, Playing, Seek, 5},
        {R::Seek, -4.6, Paused, Seek, -5},
        {R::Seek, 1e300, Playing, Seek, 1000000000},
        {R::Seek, -1e300, Playing, Seek, -1000000000},
        {R::SetPosition, 30.0, Playing, SeekTo, 30},
        {R::SetPosition, 0.4, Stopped, SeekTo, 0},
        {R::SetLoop, 0, Playing, SetLoop, static_cast<int32_t>(LoopMode::None)},
        {R::SetLoop, 1, Playing, SetLoop, static_cast<int32_t>(LoopMode::Track)},
        {R::SetLoop, 2, Stopped, SetLoop, static_cast<int32_t>(LoopMode::Playlist)},
        {R::SetShuffle, 1, Playing, SetShuffle, 1},
        {R::SetShuffle, 0, Paused, SetShuffle, 0},
    };
    // Without a served player PlayPause would post Play in every state, and its Playing row would
    // fail.
    serveMediaRequests(&player);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << int(c.request) << " value " << c.value);
        player.playState = c.state;
        onMediaRequest(c.request, c.value);
        int32_t argument = 0;
        EXPECT_EQ(takeCommand(commandMailbox, &argument), c.posted);
        EXPECT_EQ(argument, c.argument);
    }
    // Play and pause light their buttons as a click does.
    onMediaRequest(R::Pause, 0);
    EXPECT_TRUE(widgetTable[PauseWidget].latched);
    EXPECT_FALSE(widgetTable[PlayWidget].latched);
    // A volume, a time or a repeat choice that is not a number sets nothing.
    takeCommand(commandMailbox);
    for (R request : {R::SetVolume, R::Seek, R::SetPosition, R::SetLoop}) {
        // Comparisons with NaN are false, so limiting the range need not catch it, and converting
        // it to an integer is undefined. The request has to be dropped before that.
        onMediaRequest(request, std::nan(""));
        EXPECT_EQ(takeCommand(commandMailbox), NoCommand) << int(request);
    }
}

}  // namespace
