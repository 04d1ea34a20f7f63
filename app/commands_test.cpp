#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "testkit/test_picture.h"
#include "testkit/test_player.h"

namespace {

// The handle the fixture's first load is expected to give. The recorded call texts show it in
// decimal, as 4097.
constexpr SoundHandle FirstMusic = 0x1001;

// A player between frames: three tunes in a folder package, the first one
// loaded and playing, the end sync registered.
class Commands : public ::testing::Test {
protected:
    ScratchFolder folder;
    Player player;
    TuneText rows[3] = {{"First [A]", "one.it"}, {"Second [B]", "two.xm"}, {"Third [C]", "three.it"}};

    void SetUp() override {
        resetFakesAndSharedState();
        folder.write("one.it", std::vector<uint8_t>(11, 1));
        folder.write("two.xm", std::vector<uint8_t>(22, 2));
        folder.write("three.it", std::vector<uint8_t>(33, 3));
        player.playlist.reset(buildPlaylistFrom(rows, 3));
        player.currentTime = testTime;
        const std::string prefix = folder.path.string() + "/";
        player.tunes.open(PackageMode::Directory, prefix.c_str());
        player.tunes.file.load("one.it");
        player.music.init();
        player.music.load(player.tunes.file.getData(), MusicPlayer::Module, player.tunes.file.size);
        registerEndSync(player);
        resetClock(player.clock, testNow);
        fake::sound().calls.clear();
    }
    void TearDown() override {
        player.playlist.reset();
        resetFakesAndSharedState();
    }

    void perform() { performPendingCommand(player); }
    // The sound calls since the last look, as text, and forget them.
    std::vector<std::string> soundCalls() {
        std::vector<std::string> texts;
        for (const fake::SoundCall& c : fake::sound().calls) texts.push_back(c.text());
        fake::sound().calls.clear();
        return texts;
    }
    void tick() { clockTick(player.clock, player.playState, testNow); }
};

// The argument is clamped to 0 to 100 before use: -5 gives 0 and 130 gives 100. The library gets
// the clamped value, in a single call.
TEST_F(Commands, SetVolumeShowsAndSetsTheVolume) {
    for (const auto& [argument, volume] : {std::pair{0, 0}, {99, 99}, {-5, 0}, {130, 100}}) {
        postCommand(commandMailbox, SetVolume, argument);
        perform();
        EXPECT_EQ(player.volumePercent, volume) << argument;
        EXPECT_EQ(soundCalls(), std::vector<std::string>{"BASS_SetVolume(" + std::to_string(volume) + ")"});
    }
}

// The step is added to the volume the player holds and the sum is clamped: 98 + 5 stops at 100, 3
// - 5 at 0. At a limit the volume does not change, yet it is still sent to the library.
TEST_F(Commands, StepVolumeChangesTheVolumeWithinItsRange) {
    struct Case {
        int32_t from, step, to;
    };
    const Case cases[] = {{75, 5, 80}, {75, -5, 70}, {98, 5, 100}, {100, 5, 100}, {3, -5, 0}, {0, -5, 0}};
    for (const Case& c : cases) {
        player.volumePercent = c.from;
        postCommand(commandMailbox, StepVolume, c.step);
        perform();
        EXPECT_EQ(player.volumePercent, c.to) << c.from << " " << c.step;
        EXPECT_EQ(soundCalls(), std::vector<std::string>{"BASS_SetVolume(" + std::to_string(c.to) + ")"});
    }
}

TEST_F(Commands, PlayPauseAndStopDriveTheMusicAndTheState) {
    const std::string music = std::to_string(FirstMusic);
    postCommand(commandMailbox, Pause);
    perform();
    EXPECT_EQ(player.playState, Paused);
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"BASS_ChannelPause(" + music + ")"});
    postCommand(commandMailbox, Play);
    perform();
    EXPECT_EQ(player.playState, Playing);
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"BASS_MusicPlay(" + music + ")"});
    postCommand(commandMailbox, Stop);
    perform();
    EXPECT_EQ(player.playState, Stopped);
    EXPECT_EQ(soundCalls(), (std::vector<std::string>{"BASS_ChannelPause(" + music + ")",
                                                      "BASS_ChannelStop(" + music + ")",
                                                      "BASS_ChannelSetPosition(" + music + ", 0)"}));
}

// Time spent paused is left out: 10 s played, 50 s paused and 5 s played show 15, not 65. The tick
// right after Play must still show 10, so resuming causes no jump.
TEST_F(Commands, PauseThenPlayContinuesTheShownTime) {
    testNow += 10;
    tick();
    postCommand(commandMailbox, Pause);
    perform();
    testNow += 50;
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 10);
    postCommand(commandMailbox, Play);
    perform();
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 10);
    testNow += 5;
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 15);
}

// A second Pause takes the place of the first as the start of the pause. Paused at 10 s, again at
// 17 and resumed at 37, the clock leaves out the last 20 s: 37 - 20 = 17.
TEST_F(Commands, SecondPauseDiscountsOnlyTheTimeSinceIt) {
    testNow += 10;
    tick();
    postCommand(commandMailbox, Pause);
    perform();
    testNow += 7;
    tick();
    postCommand(commandMailbox, Pause);
    perform();
    testNow += 20;
    tick();
    postCommand(commandMailbox, Play);
    perform();
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 17);  // jumped by the 7 s between the pauses
}

// The stop at 30 s sets the shown time to 0, where it stays while stopped. Unlike a pause, the
// wait is not left out: Play 12 s later makes the time jump from 0 to 12.
TEST_F(Commands, StopWaitPlayCountsFromTheStop) {
    testNow += 30;
    tick();
    postCommand(commandMailbox, Stop);
    perform();
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 0);
    testNow += 12;
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 0);  // stands still while stopped
    postCommand(commandMailbox, Play);
    perform();
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 12);
}

TEST_F(Commands, NextAndPreviousWrapAround) {
    struct Step {
        Command command;
        int32_t index;
    };
    const Step steps[] = {{Next, 1}, {Next, 2}, {Next, 0}, {Previous, 2}, {Previous, 1}, {Previous, 0}, {Previous, 2}};
    for (const Step& s : steps) {
        postCommand(commandMailbox, s.command);
        perform();
        EXPECT_EQ(player.tuneIndex, s.index);
        // The size proves that the file was loaded too, not just the index moved: index 2 must
        // give 11 * 3 = 33 bytes.
        EXPECT_EQ(player.tunes.file.size, uint32_t(11 * (s.index + 1)));
        EXPECT_EQ(takeCommand(commandMailbox), Play);  // posted for the next frame
    }
}

TEST_F(Commands, SwitchOfTuneReplacesTheMusicInOrder) {
    fake::sound().musicLoadResult = 0x1002;
    fake::sound().syncResult = 0x3002;
    widgetTable[PauseWidget].latched = true;
    testNow += 40;
    postCommand(commandMailbox, Next);
    perform();
    const uint32_t size = 22;  // the real size of two.xm goes down to the load
    const std::vector<std::string> expected = {
        "BASS_ChannelRemoveSync(4097, 12289)",
        "BASS_Stop()",
        "BASS_MusicFree(4097)",
        "BASS_Stop()",  // the player's load stops the output and frees the old handle again
        "BASS_MusicFree(4097)",
        "BASS_MusicLoad(1, " + std::to_string(reinterpret_cast<uintptr_t>(player.tunes.file.getData())) +
            ", 0, " + std::to_string(size) + ", 258)",
        "BASS_Start()",
    };
    std::vector<std::string> calls = soundCalls();
    ASSERT_EQ(calls.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.end() - 1), expected);
    EXPECT_EQ(calls.back().rfind("BASS_ChannelSetSync(4098, 2, 0, ", 0), 0u) << calls.back();
    EXPECT_EQ(player.syncHandle, 0x3002u);
    EXPECT_TRUE(widgetTable[PlayWidget].latched);
    EXPECT_FALSE(widgetTable[PauseWidget].latched);
    EXPECT_TRUE(commandWaits(commandMailbox));
    EXPECT_EQ(player.clock.startTime, testNow);
    EXPECT_EQ(player.clock.pauseStart, -1);
}

TEST_F(Commands, TuneEndSwitchesThenPlaysInTheFollowingFrame) {
    constexpr SoundHandle SecondMusic = 0x1002;
    fake::sound().musicLoadResults.push_back(SecondMusic);
    player.playState = Playing;
    // The end sync runs on the library's thread: it only posts Next and
    // calls nothing of the library.
    ASSERT_TRUE(fake::fireEndSync());
    EXPECT_EQ(soundCalls(), std::vector<std::string>{});
    EXPECT_TRUE(commandWaits(commandMailbox));
    EXPECT_EQ(player.tuneIndex, 0);
    perform();  // the frame that takes Next switches the tune
    EXPECT_EQ(player.tuneIndex, 1);
    EXPECT_EQ(player.music.music, SecondMusic);
    EXPECT_EQ(player.playState, Playing);
    tick();
    EXPECT_EQ(elapsedSeconds(player.clock), 0);
    soundCalls();
    perform();  // the next frame starts the new music, not the freed one
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"BASS_MusicPlay(" + std::to_string(SecondMusic) + ")"});
    EXPECT_TRUE(widgetTable[PlayWidget].latched);
}

// Posts made before the frame loop takes any: each is performed, in order,
// the tune's end among them. `End` stands for the end sync firing.
TEST_F(Commands, EveryPostIsPerformedInOrder) {
    constexpr Command End = NoCommand;
    struct Post {
        Command code;
        int32_t argument;
    };
    struct Case {
        const char* name;
        std::vector<Post> posts;
        int32_t tuneIndex;
        PlayState playState;
        int32_t volume;
    };
    const Case cases[] = {
        {"the end, then a volume drag", {{End, 0}, {SetVolume, 30}, {SetVolume, 31}}, 1, Playing, 31},
        {"a volume drag, then the end", {{SetVolume, 30}, {End, 0}}, 1, Playing, 30},
        {"three Next", {{Next, 0}, {Next, 0}, {Next, 0}}, 0, Playing, 100},
        {"Next, then Pause", {{Next, 0}, {Pause, 0}}, 1, Paused, 100},
        {"the end, then Pause", {{End, 0}, {Pause, 0}}, 1, Paused, 100},
        {"Pause, then Next", {{Pause, 0}, {Next, 0}}, 1, Playing, 100},
        {"Next, then Stop, then a volume step", {{Next, 0}, {Stop, 0}, {StepVolume, -5}}, 1, Stopped, 95},
        {"Previous, Next, Next", {{Previous, 0}, {Next, 0}, {Next, 0}}, 1, Playing, 100},
    };
    for (const Case& c : cases) {
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        player.tuneIndex = 0;
        player.volumePercent = 100;
        for (const Post& p : c.posts) {
            if (p.code == End) ASSERT_TRUE(fake::fireEndSync());
            else postCommand(commandMailbox, p.code, p.argument);
        }
        for (int frame = 0; frame < 20; ++frame) perform();
        EXPECT_EQ(player.tuneIndex, c.tuneIndex) << c.name;
        EXPECT_EQ(player.playState, c.playState) << c.name;
        EXPECT_EQ(player.volumePercent, c.volume) << c.name;
        EXPECT_EQ(takeCommand(commandMailbox), NoCommand) << c.name;
    }
}

// The end sync of a tune the user already left (its end was posted just
// after a Next of theirs) does not step a second time.
TEST_F(Commands, TheEndOfATuneAlreadyLeftIsDropped) {
    postCommand(commandMailbox, Next);
    ASSERT_TRUE(fake::fireEndSync());  // the first tune's end, posted behind the Next
    for (int frame = 0; frame < 5; ++frame) perform();
    EXPECT_EQ(player.tuneIndex, 1);
    // The second tune's own end still steps.
    ASSERT_TRUE(fake::fireEndSync());
    for (int frame = 0; frame < 5; ++frame) perform();
    EXPECT_EQ(player.tuneIndex, 2);
}

TEST_F(Commands, MissingTuneLeavesThePlayerSilent) {
    std::filesystem::remove(folder.file("two.xm"));
    postCommand(commandMailbox, Next);
    perform();
    EXPECT_EQ(player.tuneIndex, 1);
    EXPECT_EQ(player.music.music, 0u);
    EXPECT_EQ(player.tunes.file.getData(), nullptr);
    // The user can still go on to the next tune (behind the switch's own Play).
    postCommand(commandMailbox, Next);
    perform();
    perform();
    EXPECT_EQ(player.tuneIndex, 2);
    EXPECT_NE(player.music.music, 0u);
}

TEST_F(Commands, QuitCreditsMinimizeAndRaise) {
    postCommand(commandMailbox, ShowCredits);
    perform();
    EXPECT_TRUE(player.banner.bannerReset);
    EXPECT_TRUE(player.banner.creditsRequested);
    postCommand(commandMailbox, Minimize);
    perform();
    EXPECT_NE(std::find(fake::state().calls.begin(), fake::state().calls.end(), "showWindow minimized"),
              fake::state().calls.end());
    postCommand(commandMailbox, Raise);
    perform();
    EXPECT_EQ(fake::state().calls.back(), "showWindow restored");
    EXPECT_FALSE(player.quitRequested);
    postCommand(commandMailbox, Quit);
    perform();
    EXPECT_TRUE(player.quitRequested);
}

}  // namespace

namespace {

// The end of a tune under each repeat choice: the next, the same from 0:00,
// or after the last without repeat the first, stopped as Stop leaves it. A
// choice the player does not know changes nothing.
TEST_F(Commands, TheEndOfATuneFollowsTheRepeatChoice) {
    struct Case {
        int32_t loop;
        int32_t playing;
        int32_t tune;
        PlayState state;
    } cases[] = {
        {static_cast<int32_t>(LoopMode::Playlist), 1, 2, Playing},
        {static_cast<int32_t>(LoopMode::Playlist), 2, 0, Playing},
        {static_cast<int32_t>(LoopMode::Track), 1, 1, Playing},
        {static_cast<int32_t>(LoopMode::Track), 2, 2, Playing},
        {static_cast<int32_t>(LoopMode::None), 1, 2, Playing},
        {static_cast<int32_t>(LoopMode::None), 2, 0, Stopped},
        {7, 2, 0, Playing},  // unknown: the repeat stays the list's
        {-1, 1, 2, Playing},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        player.order = PlayOrder{};
        player.tuneIndex = c.playing;
        player.playState = Playing;
        widgetTable[PlayWidget].latched = true;
        postCommand(commandMailbox, SetLoop, c.loop);
        perform();
        testNow += 30;
        tick();
        const uint32_t jumps = player.jumps;
        ASSERT_TRUE(fake::fireEndSync());
        for (int frame = 0; frame < 3; ++frame) perform();
        tick();
        EXPECT_EQ(player.tuneIndex, c.tune) << "loop " << c.loop << " from " << c.playing;
        EXPECT_EQ(player.playState, c.state) << "loop " << c.loop << " from " << c.playing;
        EXPECT_EQ(elapsedSeconds(player.clock), 0) << "loop " << c.loop << " from " << c.playing;
        EXPECT_EQ(widgetTable[PlayWidget].latched, c.state == Playing) << "loop " << c.loop;
        EXPECT_GT(player.jumps, jumps) << "loop " << c.loop << " from " << c.playing;
        EXPECT_EQ(takeCommand(commandMailbox), NoCommand) << "loop " << c.loop;
    }
}

// Shuffled, Next and Previous follow the round, each tune once; off again,
// Next goes on in the list's order from the tune playing.
TEST_F(Commands, ShuffleSetsTheOrderOfNextAndPrevious) {
    // Each command, then the Play a change of tune posts.
    const auto settle = [&](Command code, int32_t argument) {
        postCommand(commandMailbox, code, argument);
        while (commandWaits(commandMailbox)) perform();
    };
    player.order.random.seed(9);
    settle(SetShuffle, 1);
    EXPECT_TRUE(player.order.shuffle);
    std::vector<int32_t> visited;
    for (int i = 0; i < 3; i++) {
        settle(Next, 0);
        visited.push_back(player.tuneIndex);
    }
    EXPECT_EQ(std::set<int32_t>(visited.begin(), visited.end()).size(), 3u);
    EXPECT_NE(visited.front(), 0);  // not the tune playing as it began
    settle(Previous, 0);
    EXPECT_EQ(player.tuneIndex, visited[1]);
    // On again while on keeps the round.
    const std::vector<int32_t> round = player.order.round;
    settle(SetShuffle, 1);
    EXPECT_EQ(player.order.round, round);
    settle(SetShuffle, 0);
    const int32_t playing = player.tuneIndex;
    settle(Next, 0);
    EXPECT_EQ(player.tuneIndex, (playing + 1) % 3);
}

// Every jump of the position counts, so the desktop hears of each: a seek,
// a change of tune, a stop's rewind.
TEST_F(Commands, SeeksChangesOfTuneAndStopsCountAsJumps) {
    fake::sound().lengthSeconds = 100;
    for (const auto& [code, argument] : {std::pair{Seek, 10}, {Next, 0}, {Previous, 0}, {Stop, 0}, {Stop, 0}}) {
        const uint32_t before = player.jumps;
        postCommand(commandMailbox, code, argument);
        perform();
        EXPECT_EQ(player.jumps, before + 1) << code;
        while (takeCommand(commandMailbox) != NoCommand) {
        }
    }
    const uint32_t before = player.jumps;
    postCommand(commandMailbox, SetVolume, 20);
    postCommand(commandMailbox, Pause);
    perform();
    perform();
    EXPECT_EQ(player.jumps, before);
}

}  // namespace
