#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/handlers.h"
#include "app/frame.h"
#include "archive/debug_log.h"
#include "testkit/scratch_folder.h"
#include "testkit/test_artwork.h"
#include "testkit/test_picture.h"
#include "testkit/test_player.h"
#include "window/first_frame_note.h"

namespace {

constexpr uint32_t BaseColor = 0xFF203040;
constexpr uint32_t InsideColor = 0xFF808080;
constexpr uint32_t LeftMeterColor = 0xFF00AA00;
constexpr uint32_t RightMeterColor = 0xFF0000AA;
constexpr uint32_t VolumeColor = 0xFFAAAA00;
constexpr uint32_t White = 0xFFFFFFFF;

const char* const spriteNames[widgetCount] = {"play.png", "pause.png",    "bk.png",    "fw.png",
                                              "stop.png", "minimize.png", "close.png", "volumebar.png"};

// A font whose '0', '1' and ':' are drawn below; every other glyph is empty.
std::vector<uint8_t> testFont() {
    std::vector<uint8_t> font(2048, 0);
    const char* const glyphs[][9] = {
        {"0", "..####..", ".#....#.", ".#...##.", ".#..#.#.", ".#.#..#.", ".##...#.", ".#....#.", "..####.."},
        {"1", "...##...", "..###...", "...##...", "...##...", "...##...", "...##...", "...##...", "..####.."},
        {":", "........", "...##...", "...##...", "........", "........", "...##...", "...##...", "........"},
    };
    for (const auto& g : glyphs)
        for (int row = 0; row < 8; ++row) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (g[row + 1][b] == '#') bits |= uint8_t(0x80 >> b);
            font[8 * uint8_t(g[0][0]) + size_t(row)] = bits;
        }
    return font;
}

// The test skin: a 240 × 140 base, a mask that is inside everywhere, 8 × 8
// sprites, a 100 × 4 volume bar and 16 × 4 meters.
ArchiveEntries testArtwork() {
    ArchiveEntries entries = {
        {"default.itf", testFont()},
        {"base.png", pngFile(240, 140, BaseColor)},
        {"mask.png", pngFile(240, 140, InsideColor)},
        {"eqleft.png", pngFile(16, 4, LeftMeterColor)},
        {"eqright.png", pngFile(16, 4, RightMeterColor)},
    };
    for (int i = 0; i < widgetCount; ++i)
        entries.push_back({spriteNames[i], i == VolumeWidget ? pngFile(100, 4, VolumeColor)
                                                              : pngFile(8, 8, 0xFF000010u + uint32_t(i))});
    return entries;
}

ArchiveEntries testTunes() {
    return {{"one.it", std::vector<uint8_t>(101, 1)},
            {"two.xm", std::vector<uint8_t>(202, 2)},
            {"three.it", std::vector<uint8_t>(303, 3)}};
}

ArchiveEntries without(ArchiveEntries entries, std::initializer_list<std::string> names) {
    std::erase_if(entries, [&](const auto& e) { return std::find(names.begin(), names.end(), e.first) != names.end(); });
    return entries;
}

class StartUp : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::optional<Player> holder;
    Player& player = holder.emplace();
    PlayerSettings settings;
    std::string artworkPath = folder.file("artwork.dat");
    std::string tunesPath = folder.file("tunes.rar");
    const TuneText rows[3] = {{"One [A]", "one.it"}, {"Two [B]", "two.xm"}, {"Three [C]", "three.it"}};

    void SetUp() override {
        resetFakesAndSharedState();
        settings.artworkPath = artworkPath.c_str();
        settings.tunesPath = tunesPath.c_str();
        settings.password = "Tr4ck3r#Nite";
        settings.rows = rows;
        settings.rowCount = 3;
        settings.creditsLine = "Credits";
        player.currentTime = testTime;
    }
    void TearDown() override {
        renew();
    }

    // A new player for the next case of a table, from the globals' start values.
    void renew() {
        discardPlayer(player);
        holder.emplace();
        resetFakesAndSharedState();
        player.currentTime = testTime;
    }
    void writePackages(const ArchiveEntries& artwork, const ArchiveEntries& tunes) {
        folder.write("artwork.dat", storedArchive(artwork));
        folder.write("tunes.rar", storedArchive(tunes));
    }
    void start() {
        writePackages(testArtwork(), testTunes());
        ASSERT_TRUE(startPlayer(player, settings));
    }
    // Runs frames until the player has performed all that waits (a change of
    // tune's own Play among it); false once a frame ended the player.
    bool runFramesUntilIdle(Player& p) {
        for (int frame = 0; frame < CommandQueueLimit; ++frame) {
            if (!runFrame(p)) return false;
            if (!commandWaits(commandMailbox)) return true;
        }
        ADD_FAILURE() << "commands still wait after " << CommandQueueLimit << " frames";
        return true;
    }
    // Runs the player expecting its start-up to fail and the run to end the
    // process; returns the status. A start that went on ends at its first
    // frame with Quit.
    int startExpectingExit() {
        fake::state().onSleep = [](uint32_t) { postCommand(commandMailbox, Quit); };
        try {
            runPlayer(player, settings);
        } catch (const fake::ProcessExit& exit) {
            return exit.status;
        }
        ADD_FAILURE() << "start-up did not end the process";
        return -1;
    }
    int count(const std::string& soundCall) const {
        const auto names = fake::soundCallNames();
        return int(std::count(names.begin(), names.end(), soundCall));
    }
    fake::Window& window() const { return *fake::lastWindow(); }
};

TEST_F(StartUp, CallsTheSoundLibraryInOrderWithTheTunesRealSize) {
    start();
    EXPECT_EQ(fake::soundCallNames(),
              (std::vector<std::string>{"BASS_Init", "BASS_MusicLoad", "BASS_Start", "BASS_SetVolume",
                                        "BASS_GetVolume", "BASS_ChannelSetSync", "BASS_MusicPlay",
                                        "BASS_ChannelGetLengthSeconds", "BASS_ChannelGetPositionSeconds"}));
    const fake::SoundCall& load = fake::sound().calls[1];
    EXPECT_EQ(load.args[3], 101);  // length: the first tune's size
    EXPECT_EQ(fake::sound().calls[3].args[0], 75);
    EXPECT_EQ(player.volumePercent, 75);
    EXPECT_EQ(player.syncHandle, fake::sound().syncResult);
    EXPECT_EQ(player.playState, Playing);
}

// Start-up connects the archive reader's log to the platform's log files in
// the user's temporary folder, so the first extraction opens it there.
TEST_F(StartUp, TheArchiveReadersLogGoesToTheTemporaryFolder) {
    ScratchFolder temporary{"quorrel-startup-log"};
    const char* old = std::getenv(TemporaryFolderVariable);
    const std::string saved = old ? old : "";
    setenv(TemporaryFolderVariable, temporary.path.string().c_str(), 1);
    start();
    if (old) setenv(TemporaryFolderVariable, saved.c_str(), 1);
    else unsetenv(TemporaryFolderVariable);
    EXPECT_TRUE(debugLog().active);
    EXPECT_EQ(DebugLogPath(), temporary.file("debug_pelorn.txt"));
    EXPECT_TRUE(std::filesystem::exists(temporary.file("debug_pelorn.txt")));
}

TEST_F(StartUp, ShowsTheSkinWindowWithHandlersSet) {
    start();
    ASSERT_NE(fake::lastWindow(), nullptr);
    EXPECT_EQ(window().title, "Quorrel #1");
    EXPECT_EQ(window().width, 240);
    EXPECT_EQ(window().height, 140);
    EXPECT_TRUE(window().shown);
    EXPECT_EQ(widgetTable[CloseWidget].onPointer, onCloseClicked);
    EXPECT_EQ(widgetTable[VolumeWidget].width, 100);
    EXPECT_EQ(fake::state().cursorsLoaded.size(), 3u);
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(StartUp, EachFrameReadsTheLevelPresentsAndSleeps) {
    start();
    fake::sound().calls.clear();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(runFrame(player));
    // The level for the meters; the position only for a state to publish.
    EXPECT_EQ(fake::soundCallNames(), std::vector<std::string>(3, "BASS_ChannelGetLevel"));
    fake::sound().calls.clear();
    postCommand(commandMailbox, StepVolume, -5);
    EXPECT_TRUE(runFrame(player));
    EXPECT_EQ(fake::soundCallNames(),
              (std::vector<std::string>{"BASS_SetVolume", "BASS_ChannelGetLevel", "BASS_ChannelGetPositionSeconds"}));
    EXPECT_EQ(window().presentLayeredCount + window().paintCount, 4);
    EXPECT_EQ(fake::state().sleptMilliseconds, 120u);
    EXPECT_EQ(window().lastFrame.size(), 240u * 140u);
}

// Through the frame loop, over tune changes, the credits, volume steps,
// pause and play, buttons held, the clock and the fade: every frame the
// window is given equals the frame composed whole from the player's state,
// and a screen that takes only what it was said to change shows it.
TEST_F(StartUp, EveryFrameShownEqualsTheFrameComposedWhole) {
    start();
    const int32_t width = player.base->width, height = player.base->height;
    TestPicture whole(width, height, 0);
    std::vector<uint32_t> screen;
    for (int32_t f = 0; f < 700; ++f) {
        if (f == 60 || f == 400) postCommand(commandMailbox, Next);
        if (f == 150) postCommand(commandMailbox, ShowCredits);
        if (f >= 200 && f < 230) postCommand(commandMailbox, StepVolume, f % 2 ? 5 : -15);
        if (f == 250) postCommand(commandMailbox, Pause);
        if (f == 330) postCommand(commandMailbox, Play);
        windowActive = f < 450 || f > 520;
        widgetTable[NextWidget].pressed = widgetTable[NextWidget].armed = f % 50 < 10;
        fake::sound().level = static_cast<int32_t>((f * 37 % 60) | (f * 53 % 60) << 16);
        testNow += 30;
        ASSERT_TRUE(runFrame(player));
        const fake::Window& shown = window();
        composeWhole(&whole.image, frameContentOf(player));
        ASSERT_EQ(shown.lastFrame, whole.data) << "frame " << f;
        if (screen.empty() || shown.lastChanges.whole) screen = shown.lastFrame;
        for (const platform::FrameRect& r : shown.lastChanges.rects)
            for (int32_t y = r.top; y < r.bottom; ++y)
                std::copy(shown.lastFrame.begin() + y * width + r.left, shown.lastFrame.begin() + y * width + r.right,
                          screen.begin() + y * width + r.left);
        ASSERT_EQ(screen, whole.data) << "frame " << f;
    }
    widgetTable[NextWidget].pressed = widgetTable[NextWidget].armed = 0;
}

// While nothing of the window can be seen a pass composes and presents
// nothing and sleeps not by the clock: it waits until something comes. A
// command posted from another thread (as the end sync posts Next from the
// sound output's) ends the wait, not its limit, and acts in that pass.
TEST_F(StartUp, AnUnseenWindowGetsNoFramesAndACommandPostedFromAnotherThreadWakesTheLoop) {
    start();
    runFrame(player);
    const int presented = window().presentLayeredCount + window().paintCount;
    const uint32_t slept = fake::state().sleptMilliseconds;
    window().minimized = true;
    fake::sound().calls.clear();
    std::atomic<bool> waiting{false}, passed{false};
    fake::state().onWait = [&] { waiting = true; };
    std::thread loop([&] {
        EXPECT_TRUE(runFrame(player));
        passed = true;
    });
    while (!waiting && !passed) std::this_thread::yield();
    postCommand(commandMailbox, Next);
    loop.join();
    ASSERT_TRUE(waiting) << "the pass did not wait";
    int waits = 0, endedByLimit = 0;
    fake::withWaitLock([&](fake::PlatformState& s) {
        waits = s.waits;
        endedByLimit = s.waitsEndedByLimit;
    });
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(endedByLimit, 0) << "the wait ended by its limit, not by the post";
    EXPECT_EQ(player.tuneIndex, 1) << "Next was not performed in the pass it woke";
    EXPECT_EQ(window().presentLayeredCount + window().paintCount, presented);
    EXPECT_EQ(fake::state().sleptMilliseconds, slept);
    EXPECT_EQ(count("BASS_ChannelGetLevel"), 0) << "a frame was composed";
    EXPECT_EQ(fake::state().calls.back(), "pumpMessages") << "the messages were not pumped after the wait";

    // Covered wholly by other windows is unseen too; seen again, frames follow.
    window().minimized = false;
    window().covered = true;
    runFrame(player);  // the change of tune's own Play, which woke the wait as any post does
    fake::withWaitLock([&](fake::PlatformState& s) { endedByLimit = s.waitsEndedByLimit; });
    EXPECT_EQ(endedByLimit, 0) << "the wait ended by its limit with a Play waiting";
    postCommand(commandMailbox, Next);
    runFrame(player);
    EXPECT_EQ(player.tuneIndex, 2);
    EXPECT_EQ(window().presentLayeredCount + window().paintCount, presented);
    window().covered = false;
    runFrame(player);
    EXPECT_EQ(window().presentLayeredCount + window().paintCount, presented + 1);
}

// A request of the media controls ends the wait of an unseen pass; the
// state published after the wait, which the request is answered with, is
// that of now: the position the sound library reads after the wait.
TEST_F(StartUp, WhileUnseenMediaRequestsActAndAreAnsweredWithTheStateOfNow) {
    start();
    runFrame(player);
    window().minimized = true;
    fake::state().onWait = [&] {
        fake::sound().positionSeconds = 5;
        fake::state().mediaHandler(platform::MediaRequest::Pause, 0);
    };
    runFrame(player);
    const auto& published = fake::state().mediaStatuses;
    EXPECT_EQ(published.back().playback, platform::MediaPlayback::Paused);
    EXPECT_EQ(published.back().positionMicroseconds, 5'000'000);
    // Played while unseen: the music plays on from where it stood.
    fake::state().onWait = [&] { fake::state().mediaHandler(platform::MediaRequest::Play, 0); };
    runFrame(player);
    EXPECT_EQ(published.back().playback, platform::MediaPlayback::Playing);
    EXPECT_EQ(published.back().positionMicroseconds, 5'000'000);
    // A request that only reads (the position) wakes the loop with no command,
    // and is answered from the position source, read then.
    fake::state().onWait = [&] {
        fake::sound().positionSeconds = 7;
        platform::wakeMessageWait();
    };
    runFrame(player);
    ASSERT_NE(fake::state().mediaPosition, nullptr);
    EXPECT_EQ(fake::state().mediaPosition(), 7'000'000);
}

// The first frame after a time unseen shows the state of now at once: the
// title of a tune that began meanwhile fully shown, not the old one fading
// out, and the meters from the level now, not falling from the old.
TEST_F(StartUp, TheFirstFrameBackInViewShowsTheTitleAndMetersOfNow) {
    start();
    fake::sound().level = 0x00400040;  // full scale on both sides
    for (int i = 0; i < 40; ++i) runFrame(player);
    ASSERT_EQ(player.banner.bannerLevel, BannerShown);
    ASSERT_GE(player.meters.levelLeft, MeterTop - MeterFallOff);
    window().minimized = true;
    postCommand(commandMailbox, Next);
    runFrame(player);
    ASSERT_EQ(player.tuneIndex, 1);
    window().minimized = false;
    fake::sound().level = 0x00100010;  // a quarter: reading 32
    runFrame(player);
    EXPECT_EQ(player.banner.shownTuneIndex, 1);
    EXPECT_EQ(player.banner.bannerLevel, BannerShown);
    EXPECT_EQ(player.meters.levelLeft, 32);
    EXPECT_EQ(player.meters.levelRight, 32);
}

TEST_F(StartUp, MediaControlsAreOfferedAndToldOfEveryPerformedChange) {
    fake::sound().lengthSeconds = 61.5;
    start();
    EXPECT_TRUE(fake::state().mediaStarted);
    EXPECT_EQ(fake::state().mediaBusName, "quorrel");
    const auto& published = fake::state().mediaStatuses;
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.back().playback, platform::MediaPlayback::Playing);
    EXPECT_EQ(published.back().title, "One");
    EXPECT_EQ(published.back().artist, "A");
    EXPECT_EQ(published.back().lengthMicroseconds, 61500000);
    EXPECT_DOUBLE_EQ(published.back().volume, 0.75);

    // A request from the desktop is performed by the next frame, which then
    // publishes the result.
    auto request = [&](platform::MediaRequest r, double volume = 0) {
        ASSERT_NE(fake::state().mediaHandler, nullptr);
        fake::state().mediaHandler(r, volume);
        runFramesUntilIdle(player);
    };
    request(platform::MediaRequest::Next);
    EXPECT_EQ(published.back().track, 1);
    EXPECT_EQ(published.back().title, "Two");
    EXPECT_EQ(published.back().artist, "B");
    request(platform::MediaRequest::Pause);
    EXPECT_EQ(published.back().playback, platform::MediaPlayback::Paused);
    request(platform::MediaRequest::SetVolume, 0.25);
    EXPECT_DOUBLE_EQ(published.back().volume, 0.25);
    EXPECT_EQ(player.volumePercent, 25);

    EXPECT_EQ(shutdownPlayer(player), 1);
    EXPECT_FALSE(fake::state().mediaStarted);
}

TEST_F(StartUp, KeysPressedWithinOneFrameActInTheFramesThatFollow) {
    start();
    runFrame(player);
    // Both presses come in one pump: each frame after acts on one of them.
    playerWindowProc(&player.input, nullptr, WM_KEYDOWN, VK_DOWN, 0);
    playerWindowProc(&player.input, nullptr, WM_KEYDOWN, VK_DOWN, 0);
    runFrame(player);
    EXPECT_EQ(player.volumePercent, 70);
    runFrame(player);
    EXPECT_EQ(player.volumePercent, 65);
    runFrame(player);
    EXPECT_EQ(player.volumePercent, 65);
}

TEST_F(StartUp, WithoutMediaControlsThePlayerRunsAsBefore) {
    fake::state().mediaAvailable = false;
    start();
    EXPECT_FALSE(fake::state().mediaStarted);
    EXPECT_TRUE(runFrame(player));
    EXPECT_TRUE(fake::state().messageBoxes.empty());
}

TEST_F(StartUp, QuitFinishesTheFrameThenShutsDown) {
    start();
    runFrame(player);
    fake::sound().calls.clear();
    const int presented = window().presentLayeredCount + window().paintCount;
    onCloseClicked(CloseWidget, 0, 0);
    EXPECT_FALSE(runFrame(player));
    EXPECT_EQ(window().presentLayeredCount + window().paintCount, presented + 1);
    EXPECT_EQ(shutdownPlayer(player), 1);
    EXPECT_EQ(fake::soundCallNames(),
              (std::vector<std::string>{"BASS_ChannelGetLevel", "BASS_Stop", "BASS_Stop", "BASS_Free"}));
    EXPECT_TRUE(window().destroyed);
}

// The sound output runs on its own thread over the library's static state:
// it must be closed before main returns and static objects are destroyed,
// also when the last tune failed to load and the music player holds nothing.
TEST_F(StartUp, QuitClosesTheSoundOutputAlsoAfterAFailedLoad) {
    for (bool lastLoadFails : {false, true}) {
        renew();
        start();
        runFrame(player);
        if (lastLoadFails) {
            fake::sound().musicLoadResult = 0;
            postCommand(commandMailbox, Next);
            runFrame(player);
            ASSERT_EQ(player.music.music, 0u);
        }
        ASSERT_TRUE(fake::sound().initialised);
        onCloseClicked(CloseWidget, 0, 0);
        EXPECT_FALSE(runFramesUntilIdle(player));
        EXPECT_EQ(shutdownPlayer(player), 1);
        EXPECT_FALSE(fake::sound().initialised) << (lastLoadFails ? "after a failed load" : "with a tune loaded");
        EXPECT_EQ(count("BASS_Free"), 1) << (lastLoadFails ? "after a failed load" : "with a tune loaded");
    }
}

// Without a display, or when the window cannot be made, the player says so
// as a fatal problem (one line on standard error, on Windows an error box
// too) and ends with status 1 before any music plays.
TEST_F(StartUp, AWindowThatCannotBeShownEndsStartUpBeforeTheMusic) {
    struct Case {
        const char* displayProblem;
        bool windowCreationFails;
        const char* line;
        const char* soundCalls;  // the calls made before the end, space-separated
    };
    const Case cases[] = {
        {"DISPLAY is not set", false, "quorrel: cannot open a window on the display: DISPLAY is not set\n", ""},
        {nullptr, true, "quorrel: cannot open a window on the display: the window cannot be created\n",
         "BASS_Init BASS_MusicLoad BASS_Start"},
    };
    for (const Case& c : cases) {
        renew();
        writePackages(testArtwork(), testTunes());
        fake::state().displayProblem = c.displayProblem;
        fake::state().windowCreationFails = c.windowCreationFails;
        ::testing::internal::CaptureStderr();
        const int status = startExpectingExit();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.line;
        EXPECT_EQ(said, c.line);
        std::string calls;
        for (const std::string& name : fake::soundCallNames()) calls += (calls.empty() ? "" : " ") + name;
        EXPECT_EQ(calls, c.soundCalls) << c.line;
        EXPECT_TRUE(fake::state().messageBoxes.empty()) << c.line;
        ASSERT_EQ(fake::state().fatalProblems.size(), 1u) << c.line;
        EXPECT_EQ(fake::state().fatalProblems[0].text + "\n", c.line);
        EXPECT_EQ(fake::state().fatalProblems[0].caption, "Quorrel #1");
    }
}

TEST_F(StartUp, AWindowThatCannotBeMadeAgainEndsThePlayer) {
    start();
    runFrame(player);
    fake::state().windowCreationFails = true;
    postCommand(commandMailbox, RecreateWindow);
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
        runFrame(player);
    } catch (const fake::ProcessExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorrel: cannot open a window on the display: the window cannot be created\n");
    ASSERT_EQ(fake::state().fatalProblems.size(), 1u);
    EXPECT_EQ(fake::state().fatalProblems[0].text, "quorrel: cannot open a window on the display: the window cannot be created");
    EXPECT_EQ(status, 1);
}

TEST_F(StartUp, RunPlayerReturnsOneAfterQuit) {
    writePackages(testArtwork(), testTunes());
    int sleeps = 0;
    fake::state().onSleep = [&](uint32_t) {
        if (++sleeps == 5) postCommand(commandMailbox, Quit);
    };
    EXPECT_EQ(runPlayer(player, settings), 1);
    EXPECT_EQ(sleeps, 6);  // the frame that performs Quit is still presented
    EXPECT_EQ(count("BASS_Free"), 1);
}

TEST_F(StartUp, ACopyAlreadyRunningIsRaisedAndTheStartEndsWithZeroBeforeTheDisplay) {
    writePackages(testArtwork(), testTunes());
    fake::state().runningCopy = true;
    EXPECT_EQ(startExpectingExit(), 0);
    const std::vector<std::string> calls = fake::state().calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "raiseRunningCopy quorrel");
    for (const char* never : {"openDisplay", "createPopupWindow"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), never), 0) << never;
    EXPECT_EQ(count("BASS_Init"), 0);
}

TEST_F(StartUp, WithNoCopyRunningTheStartAsksThenGoesOn) {
    writePackages(testArtwork(), testTunes());
    fake::state().onSleep = [](uint32_t) { postCommand(commandMailbox, Quit); };
    EXPECT_EQ(runPlayer(player, settings), 1);
    const std::vector<std::string> calls = fake::state().calls;
    const auto asked = std::find(calls.begin(), calls.end(), "raiseRunningCopy quorrel");
    ASSERT_NE(asked, calls.end());
    EXPECT_LT(asked - calls.begin(), std::find(calls.begin(), calls.end(), "openDisplay") - calls.begin());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "createPopupWindow"), 1);
}

TEST_F(StartUp, CloseRequestOrEscapeEndWithZeroAndNoTeardown) {
    for (const fake::Message message : {fake::Message{WM_CLOSE, 0, 0}, fake::Message{WM_KEYDOWN, VK_ESCAPE, 0}}) {
        renew();
        start();
        window().queue.push_back(message);
        int status = -1;
        try {
            runFrame(player);
        } catch (const fake::ProcessExit& exit) {
            status = exit.status;
        }
        EXPECT_EQ(status, 0) << message.message;
        EXPECT_EQ(count("BASS_Free"), 0) << message.message;
        EXPECT_TRUE(window().destroyed) << message.message;
    }
}

TEST_F(StartUp, DeactivationFadesTheWindowOneFrameLate) {
    start();
    windowActive = false;
    std::vector<int32_t> handed;
    for (int i = 0; i < 26; ++i) {
        runFrame(player);
        handed.push_back(player.window.constantAlpha);
    }
    EXPECT_EQ(handed[0], 255);
    EXPECT_EQ(handed[1], 251);
    EXPECT_EQ(handed[24], 159);  // 24 steps, handed over in the frame after
    EXPECT_EQ(handed[23], 163);
}

TEST_F(StartUp, RecreateWindowKeepsTheFadeLevel) {
    start();
    windowActive = false;
    for (int i = 0; i < 10; ++i) runFrame(player);
    const fake::Window* first = fake::lastWindow();
    const int32_t level = player.fade.windowAlpha;
    postCommand(commandMailbox, RecreateWindow);
    runFrame(player);
    EXPECT_TRUE(first->destroyed);
    ASSERT_NE(fake::lastWindow(), first);
    EXPECT_EQ(player.window.constantAlpha, level);
    EXPECT_EQ(fake::lastWindow()->width, 240);
}

TEST_F(StartUp, AssetCheckListsWhatIsMissing) {
    struct Case {
        const char* what;
        bool artworkThere, tunesThere;
        std::initializer_list<std::string> removed;
        const char* message;  // null: no message, start-up goes on
    };
    const Case cases[] = {
        {"both packages missing", false, false, {},
         "The following files are missing:\n- Package ARTWORK.DAT\n- Package TUNES.RAR\n"},
        {"tunes.rar missing and some sprites", true, false, {"fw.png", "close.png"},
         "The following files are missing:\n- Artwork.Dat::fw.png\n- Artwork.Dat::close.png\n"
         "- Package TUNES.RAR\n"},
        {"one tune missing", true, true, {"two.xm"}, "The following files are missing:\n- Tunes.Rar::two.xm\n"},
        {"everything present", true, true, {}, nullptr},
    };
    for (const Case& c : cases) {
        renew();
        std::filesystem::remove(artworkPath);
        std::filesystem::remove(tunesPath);
        if (c.artworkThere) folder.write("artwork.dat", storedArchive(without(testArtwork(), c.removed)));
        if (c.tunesThere) folder.write("tunes.rar", storedArchive(without(testTunes(), c.removed)));
        if (c.message) {
            EXPECT_EQ(startExpectingExit(), 1) << c.what;
            ASSERT_EQ(fake::state().messageBoxes.size(), 1u) << c.what;
            EXPECT_EQ(fake::state().messageBoxes[0].text, c.message) << c.what;
            EXPECT_EQ(fake::state().messageBoxes[0].caption, "Loading Error");
            EXPECT_EQ(fake::state().messageBoxes[0].kind, platform::MessageBoxKind::Error);
            EXPECT_EQ(fake::lastWindow(), nullptr) << c.what;  // before the window exists
        } else {
            ASSERT_TRUE(startPlayer(player, settings));
            EXPECT_TRUE(fake::state().messageBoxes.empty()) << c.what;
        }
    }
}

TEST_F(StartUp, MissingOrBrokenSkinFilesEndStartUp) {
    struct Case {
        const char* what;
        ArchiveEntries artwork;
        const char* lines;
    };
    ArchiveEntries brokenMeter = without(testArtwork(), {"eqleft.png"});
    brokenMeter.push_back({"eqleft.png", {0x89, 'P', 'N', 'G', 1, 2, 3}});
    const Case cases[] = {
        {"font missing", without(testArtwork(), {"default.itf"}), "- Artwork.Dat::default.itf\n"},
        {"base and mask missing", without(testArtwork(), {"base.png", "mask.png"}),
         "- Artwork.Dat::base.png\n- Artwork.Dat::mask.png\n"},
        {"meter picture undecodable", brokenMeter, "- Artwork.Dat::eqleft.png\n"},
    };
    for (const Case& c : cases) {
        renew();
        writePackages(c.artwork, testTunes());
        EXPECT_EQ(startExpectingExit(), 1) << c.what;
        ASSERT_EQ(fake::state().messageBoxes.size(), 1u) << c.what;
        EXPECT_EQ(fake::state().messageBoxes[0].text, std::string("The following files are missing:\n") + c.lines)
            << c.what;
        EXPECT_EQ(fake::state().messageBoxes[0].caption, "Loading Error");
        EXPECT_EQ(fake::lastWindow(), nullptr) << c.what;
    }
}

TEST_F(StartUp, SkinSmallerThanTheBuiltInPositionsStaysInside) {
    ArchiveEntries artwork = without(testArtwork(), {"base.png", "mask.png"});
    artwork.push_back({"base.png", pngFile(40, 36, BaseColor)});
    artwork.push_back({"mask.png", pngFile(40, 36, InsideColor)});
    writePackages(artwork, testTunes());
    ASSERT_TRUE(startPlayer(player, settings));
    fake::sound().level = 0x00400040;
    widgetTable[PlayWidget].latched = true;  // its sprite lies outside the frame
    for (int i = 0; i < 40; ++i) runFrame(player);
    EXPECT_EQ(window().lastFrame.size(), 40u * 36u);
    // The left meter starts at (28, 38), below this frame: nothing of it shows.
    EXPECT_EQ(std::count(window().lastFrame.begin(), window().lastFrame.end(), LeftMeterColor), 0);
}

// The frame after one second of playing, with the left channel loud: the
// time text "0:01" centred on (215, 34), the left meter's bar and the volume
// bar's lit three quarters over the base picture.
TEST_F(StartUp, FramePicture) {
    start();
    fake::sound().level = 0x00000020;  // left 32 → level 64, right silent
    testNow += 1;
    runFrame(player);
    const std::vector<uint32_t>& frame = window().lastFrame;
    auto legend = [](uint32_t p) {
        switch (p) {
        case BaseColor: return '.';
        case White: return '#';
        case LeftMeterColor: return 'L';
        case RightMeterColor: return 'R';
        case VolumeColor: return 'V';
        default: return '?';
        }
    };
    auto crop = [&](int left, int top, int width, int height) {
        std::string out;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) out += legend(frame[size_t(y) * 240 + size_t(x)]);
            out += '\n';
        }
        return out;
    };
    EXPECT_EQ(crop(199, 30, 32, 8),
              "..####............####.....##...\n"
              ".#....#....##....#....#...###...\n"
              ".#...##....##....#...##....##...\n"
              ".#..#.#..........#..#.#....##...\n"
              ".#.#..#..........#.#..#....##...\n"
              ".##...#....##....##...#....##...\n"
              ".#....#....##....#....#....##...\n"
              "..####............####....####..\n");
    // Left meter: level 64 lights its right half, the peak mark sits on the
    // column next to it; the silent right meter shows only its zero-end mark.
    EXPECT_EQ(crop(28, 38, 16, 4),
              ".......LLLLLLLLL\n"
              ".......LLLLLLLLL\n"
              ".......LLLLLLLLL\n"
              ".......LLLLLLLLL\n");
    EXPECT_EQ(crop(111, 38, 16, 4),
              "R...............\n"
              "R...............\n"
              "R...............\n"
              "R...............\n");
    // Volume 75: the leftmost 75 of the bar's 100 columns.
    EXPECT_EQ(crop(33, 70, 76, 1), std::string(75, 'V') + ".\n");
}

// Two players made one after the other in one process share nothing: the
// second starts as the program starts, whatever the first left behind (keys
// held back, a command waiting, the quit performed, the window inactive, its
// first frame noted) and whatever it still holds.
TEST_F(StartUp, ASecondPlayerStartsCleanWhateverTheFirstLeft) {
    const std::string note = folder.file("first-frame");
    setenv(firstFrameFileVariable, note.c_str(), 1);
    start();
    runFrame(player);
    ASSERT_TRUE(std::filesystem::exists(note));
    std::filesystem::remove(note);
    window().queue.push_back({WM_ACTIVATE, 0, 0});
    runFrame(player);
    ASSERT_FALSE(windowActive);
    // Two keys held back behind a waiting command, then the close button.
    postCommand(commandMailbox, Next);
    playerWindowProc(&player.input, nullptr, WM_KEYDOWN, VK_DOWN, 0);
    playerWindowProc(&player.input, nullptr, WM_KEYDOWN, VK_DOWN, 0);
    onCloseClicked(CloseWidget, 0, 0);
    ASSERT_FALSE(runFramesUntilIdle(player));
    shutdownPlayer(player);
    postCommand(commandMailbox, Next);  // never taken
    discardPlayer(player);

    auto held = std::make_unique<Player>();
    Player& second = *held;
    second.currentTime = testTime;
    ASSERT_TRUE(startPlayer(second, settings));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(runFrame(second)) << "frame " << i;
    EXPECT_EQ(second.tuneIndex, 0);
    EXPECT_EQ(second.volumePercent, 75);
    EXPECT_EQ(second.window.constantAlpha, 255);
    EXPECT_TRUE(std::filesystem::exists(note)) << "the second player's first frame was not noted";
    // Its window's messages reach its own record and handler; the first's
    // record, still there, is not touched.
    fake::Window* made = fake::windowOf(second.window.windowHandle);
    EXPECT_EQ(made->context, &second.window);
    EXPECT_EQ(second.window.inputContext, &second.input);
    EXPECT_EQ(player.input.keys.count, 2);
    made->queue.push_back({WM_KEYDOWN, VK_UP, 0});
    runFrame(second);
    runFrame(second);
    EXPECT_EQ(second.volumePercent, 80);
    EXPECT_EQ(player.input.keys.count, 2);
    discardPlayer(second);
    unsetenv(firstFrameFileVariable);
}

}  // namespace
