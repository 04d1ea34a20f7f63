// The real sound library, played through the real output: on Linux SDL's disk
// audio driver, on Windows waveOut under Wine with ALSA writing to a file
// (output_capture.h). The output goes to a file of raw 16-bit stereo frames
// at 44100 Hz, which the tests read back after BASS_Free has closed the
// device. The output runs in real time, so each test takes about as long as
// the music it plays.
#include "audio/sound_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/music_player.h"
#include "testkit/output_capture.h"
#include "testkit/wav_writer.h"
#include "testkit/xm_writer.h"

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint32_t Rate = 44100;
constexpr size_t WindowFrames = Rate / 100;  // 10 ms
constexpr int Loud = 1000;                   // sample magnitude taken as sound

// What the end-sync procedure saw.
struct SyncLog {
    std::atomic<int> count{0};
    std::mutex mutex;
    std::thread::id thread;
    uint32_t syncHandle = 0, channel = 0, data = 0, user = 0;
};
SyncLog syncLog;

void onEnd(uint32_t syncHandle, uint32_t channel, uint32_t data, uint32_t user) {
    {
        std::lock_guard<std::mutex> lock(syncLog.mutex);
        syncLog.thread = std::this_thread::get_id();
        syncLog.syncHandle = syncHandle;
        syncLog.channel = channel;
        syncLog.data = data;
        syncLog.user = user;
    }
    syncLog.count.fetch_add(1);
}

// Polls `done` every 5 ms, calling `each` meanwhile; false after `limit`.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& each = {}) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done()) return true;
        if (each) each();
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

bool waitForEnd(int count = 1) {
    return waitUntil([count] { return syncLog.count.load() >= count; }, 5000ms);
}

// Time for the blocks still queued on the output to play: an end sync fires
// as the last block is made, not as it is heard, and the capture is read only
// once they have played (under Wine the tail of a short tone was still queued).
void letQueuedBlocksPlay() { std::this_thread::sleep_for(200ms); }

bool waitForEndHeard(int count = 1) {
    if (!waitForEnd(count)) return false;
    letQueuedBlocksPlay();
    return true;
}

// Peak magnitude of each 10 ms window of the capture.
std::vector<int> windowPeaks(const std::vector<int16_t>& samples) {
    std::vector<int> peaks;
    for (size_t start = 0; start + 2 * WindowFrames <= samples.size(); start += 2 * WindowFrames) {
        int peak = 0;
        for (size_t i = start; i < start + 2 * WindowFrames; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        peaks.push_back(peak);
    }
    return peaks;
}

// Seconds of the capture that sound.
double loudSeconds(const std::vector<int16_t>& samples) {
    const auto peaks = windowPeaks(samples);
    return std::count_if(peaks.begin(), peaks.end(), [](int p) { return p > Loud; }) / 100.0;
}

// Checks that the capture sounds for `seconds` in `stretches` separate
// stretches: each stretch touches up to one partial 10 ms window at either
// end, which may or may not count as loud.
void expectSounding(const std::vector<int16_t>& samples, double seconds, int stretches) {
    const double loud = loudSeconds(samples);
    EXPECT_GE(loud, seconds - 0.01 * stretches - 0.001);
    EXPECT_LE(loud, seconds + 0.02 * stretches + 0.001);
}

int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

class SoundLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        capture = startOutputCapture();
        ASSERT_FALSE(capture.empty());
        syncLog.count = 0;
        syncLog.thread = {};
        BASS_SetVolume(100);
        xm = writeTestXm(tone);
    }

    void TearDown() override {
        BASS_Free();
        endOutputCapture();
    }

    void init() { ASSERT_EQ(BASS_Init(-1, Rate, 0, nullptr), 1); }

    SoundHandle loadTone() {
        return BASS_MusicLoad(1, xm.data(), 0, static_cast<uint32_t>(xm.size()), SoundMusicFlags);
    }

    // A tone of 0.24 s for tests that only need some music.
    void useShortTone() {
        tone.rows = 4;
        xm = writeTestXm(tone);
    }

    // Starts the library and plays the tone with the end sync registered.
    SoundHandle playTone() {
        init();
        const SoundHandle music = loadTone();
        EXPECT_NE(music, 0u);
        EXPECT_NE(BASS_ChannelSetSync(music, SoundSyncEnd, 0, onEnd, 0), 0u);
        EXPECT_EQ(BASS_MusicPlay(music), 1);
        return music;
    }

    // Shuts the library down and returns what it wrote.
    std::vector<int16_t> finishCapture() {
        BASS_Free();
        return readOutputCapture(capture);
    }

    TestXm tone;  // 0.6 s
    std::vector<uint8_t> xm;
    std::string capture;
};

TEST_F(SoundLibraryTest, ModulePlaysOnceAndItsEndSyncFiresOnceOnTheAudioThread) {
    init();
    const SoundHandle music = loadTone();
    ASSERT_NE(music, 0u);
    const SoundHandle sync = BASS_ChannelSetSync(music, SoundSyncEnd, 0, onEnd, 7);
    ASSERT_NE(sync, 0u);
    EXPECT_EQ(BASS_ChannelGetLevel(music), -1);  // loaded, not playing

    ASSERT_EQ(BASS_MusicPlay(music), 1);
    std::vector<int32_t> levels;
    ASSERT_TRUE(waitUntil([] { return syncLog.count.load() > 0; }, 5000ms,
                          [&] { levels.push_back(BASS_ChannelGetLevel(music)); }));
    std::this_thread::sleep_for(300ms);  // the end passes; the output keeps running
    EXPECT_EQ(BASS_ChannelGetLevel(music), -1);
    EXPECT_EQ(syncLog.count.load(), 1);
    {
        std::lock_guard<std::mutex> lock(syncLog.mutex);
        EXPECT_NE(syncLog.thread, std::this_thread::get_id());
        EXPECT_EQ(syncLog.syncHandle, sync);
        EXPECT_EQ(syncLog.channel, music);
        EXPECT_EQ(syncLog.data, 0u);
        EXPECT_EQ(syncLog.user, 7u);
    }

    const std::vector<int16_t> out = finishCapture();
    // Sound for the length of the music, once, then silence to the end.
    expectSounding(out, testXmSeconds(tone), 1);
    const auto peaks = windowPeaks(out);
    const auto lastLoud = std::find_if(peaks.rbegin(), peaks.rend(), [](int p) { return p > Loud; });
    ASSERT_NE(lastLoud, peaks.rend());
    EXPECT_GE(lastLoud - peaks.rbegin(), 20) << "at least 200 ms of silence after the end";
    // Past the window where the sound stops, the output is exactly silent.
    EXPECT_TRUE(std::all_of(peaks.rbegin(), lastLoud - 1, [](int p) { return p == 0; }));

    // The level followed the output: full scale reads 64 on each side.
    const int expected = static_cast<int>(std::lround(peakOf(out) * 64.0 / 32768));
    ASSERT_GT(expected, 2);
    const int32_t top = *std::max_element(levels.begin(), levels.end());
    EXPECT_NEAR(top & 0xFFFF, expected, 1);
    EXPECT_NEAR(top >> 16, expected, 1);
}

TEST_F(SoundLibraryTest, MasterVolumeScalesTheOutput) {
    useShortTone();
    struct Run {
        uint32_t volume;
        int peak = 0;
    };
    Run runs[] = {{100}, {50}, {0}};
    for (Run& run : runs) {
        SCOPED_TRACE(testing::Message() << "volume " << run.volume);
        syncLog.count = 0;
        ASSERT_EQ(BASS_SetVolume(run.volume), 1);
        EXPECT_EQ(BASS_GetVolume(), static_cast<int32_t>(run.volume));
        playTone();
        ASSERT_TRUE(waitForEnd());
        run.peak = peakOf(finishCapture());
    }
    ASSERT_GT(runs[0].peak, Loud);
    EXPECT_NEAR(static_cast<double>(runs[1].peak) / runs[0].peak, 0.5, 0.01);
    EXPECT_EQ(runs[2].peak, 0);

    EXPECT_EQ(BASS_SetVolume(75), 1);
    EXPECT_EQ(BASS_GetVolume(), 75);
    EXPECT_EQ(BASS_SetVolume(101), 0);
    EXPECT_EQ(BASS_GetVolume(), 75);
    BASS_SetVolume(100);
}

TEST_F(SoundLibraryTest, PlayContinuesAPausedMusic) {
    const SoundHandle music = playTone();
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(BASS_ChannelPause(music), 1);
    EXPECT_EQ(BASS_ChannelGetLevel(music), -1);
    // Paused for longer than the rest of the music: it must not end meanwhile.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(syncLog.count.load(), 0);

    ASSERT_EQ(BASS_MusicPlay(music), 1);
    ASSERT_TRUE(waitForEndHeard());
    EXPECT_EQ(syncLog.count.load(), 1);
    // Together the two parts make the music once.
    expectSounding(finishCapture(), testXmSeconds(tone), 2);
}

// While a music is paused the output stops waking once what it queued has
// played out, so the capture stops growing; play wakes it, and the music
// sounds within 100 ms of the call. The disk driver writes each block as it
// is made and then waits for the block's length, so a block's frames sound
// from the moment it is written.
TEST_F(SoundLibraryTest, AfterTenSecondsPausedPlaySoundsWithinATenthOfASecond) {
#ifdef _WIN32
    // Wine's capture is written faster than real time and padded with
    // silence whenever its device runs dry: neither the rest nor the moment
    // a block sounds can be read from it. The rest is the same code on both
    // systems (output_rest_test.cpp).
    GTEST_SKIP() << "the capture under Wine is not paced";
#endif
    const SoundHandle music = playTone();
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetLevel(music) > 0; }, 2000ms));
    ASSERT_EQ(BASS_ChannelPause(music), 1);
    const auto bytes = [&] {
        std::error_code ignored;
        const uintmax_t size = fs::file_size(capture, ignored);
        return ignored ? uintmax_t{0} : size;
    };
    std::this_thread::sleep_for(1s);  // the music queued before the pause plays out
    const uintmax_t rested = bytes();
    std::this_thread::sleep_for(9s);
    EXPECT_EQ(bytes(), rested) << "the output went on writing while nothing could sound";

    // Every change of the capture's size after play, with its moment.
    std::vector<std::pair<Clock::time_point, uintmax_t>> writes{{Clock::now(), bytes()}};
    const auto played = Clock::now();
    ASSERT_EQ(BASS_MusicPlay(music), 1);
    while (Clock::now() - played < 2s && writes.size() < 4) {
        if (bytes() != writes.back().second) writes.emplace_back(Clock::now(), bytes());
        std::this_thread::sleep_for(1ms);
    }
    const std::vector<int16_t> out = finishCapture();
    size_t loud = writes.front().second / 4;
    while (loud < out.size() / 2 && std::abs(out[2 * loud]) <= Loud) ++loud;
    ASSERT_LT(loud, out.size() / 2) << "no sound after play";
    // The write that brought the first loud frame, and the frames before it in its block.
    auto write = std::find_if(writes.begin() + 1, writes.end(), [&](const auto& w) { return w.second / 4 > loud; });
    ASSERT_NE(write, writes.end()) << "the first loud frame came after the writes watched";
    const double seconds = std::chrono::duration<double>(write->first - played).count() +
                           static_cast<double>(loud - std::prev(write)->second / 4) / Rate;
    EXPECT_LT(seconds, 0.1) << "the music sounded " << seconds * 1000 << " ms after play";
}

TEST_F(SoundLibraryTest, StopAndRewindStartTheMusicAgainFromItsBeginning) {
    const SoundHandle music = playTone();
    std::this_thread::sleep_for(250ms);
    ASSERT_EQ(BASS_ChannelStop(music), 1);
    EXPECT_EQ(BASS_ChannelGetLevel(music), -1);
    ASSERT_EQ(BASS_ChannelSetPosition(music, 0), 1);
    std::this_thread::sleep_for(100ms);
    const auto restarted = Clock::now();
    ASSERT_EQ(BASS_MusicPlay(music), 1);
    ASSERT_TRUE(waitForEnd());
    // The whole music plays after the restart; the output never runs faster
    // than real time.
    EXPECT_GE(Clock::now() - restarted, 500ms);
    EXPECT_EQ(syncLog.count.load(), 1);
    letQueuedBlocksPlay();
    const std::vector<int16_t> out = finishCapture();
    EXPECT_GE(loudSeconds(out), testXmSeconds(tone) + 0.1);

    // After the silence of the stop the music sounds once more from its first
    // sample, for its whole length: nothing of what was made before the stop
    // is played again.
    const auto sounding = [&](size_t frame) { return out[2 * frame] != 0 || out[2 * frame + 1] != 0; };
    const size_t frames = out.size() / 2;
    size_t first = 0;
    while (first < frames && !sounding(first)) ++first;
    size_t again = first, silent = 0;
    for (; again < frames && silent < Rate / 20; ++again) silent = sounding(again) ? 0 : silent + 1;
    while (again < frames && !sounding(again)) ++again;
    size_t end = frames;
    while (end > again && !sounding(end - 1)) --end;
    ASSERT_LT(again + 256, end) << "no second stretch of sound after 50 ms of silence";
    EXPECT_NEAR(static_cast<double>(end - again) / Rate, testXmSeconds(tone), 0.01);
    EXPECT_TRUE(std::equal(out.begin() + 2 * first, out.begin() + 2 * (first + 256),
                           out.begin() + 2 * again))
        << "the restart does not begin as the first start did";
}

TEST_F(SoundLibraryTest, PlayingAnEndedMusicStartsItAgain) {
    useShortTone();
    const SoundHandle music = playTone();
    ASSERT_TRUE(waitForEnd(1));
    BASS_MusicPlay(music);
    ASSERT_TRUE(waitForEndHeard(2));
    expectSounding(finishCapture(), 2 * testXmSeconds(tone), 2);
}

TEST_F(SoundLibraryTest, StoppedOutputHoldsEverything) {
    useShortTone();
    init();
    const SoundHandle music = loadTone();
    BASS_ChannelSetSync(music, SoundSyncEnd, 0, onEnd, 0);
    BASS_MusicPlay(music);
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetLevel(music) > 0; }, 2000ms));
    ASSERT_EQ(BASS_Stop(), 1);
    EXPECT_EQ(BASS_ChannelGetLevel(music), -1);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(syncLog.count.load(), 0);
    ASSERT_EQ(BASS_Start(), 1);
    ASSERT_TRUE(waitForEndHeard());
    expectSounding(finishCapture(), testXmSeconds(tone), 2);
}

TEST_F(SoundLibraryTest, RemovedSyncIsNotCalled) {
    useShortTone();
    init();
    const SoundHandle music = loadTone();
    const SoundHandle sync = BASS_ChannelSetSync(music, SoundSyncEnd, 0, onEnd, 0);
    ASSERT_EQ(BASS_ChannelRemoveSync(music, sync), 1);
    EXPECT_EQ(BASS_ChannelRemoveSync(music, sync), 0);
    BASS_MusicPlay(music);
    EXPECT_TRUE(waitUntil([&] { return BASS_ChannelGetLevel(music) == -1; }, 5000ms));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(syncLog.count.load(), 0);
}

TEST_F(SoundLibraryTest, InvalidModulesGiveHandleZero) {
    // Before the library is started nothing loads.
    EXPECT_EQ(loadTone(), 0u);
    init();
    const std::vector<uint8_t> garbage(512, 0x5A);
    struct Case {
        const char* name;
        int inMemory;
        const void* block;
        uint32_t length;
    };
    const Case cases[] = {
        {"garbage", 1, garbage.data(), static_cast<uint32_t>(garbage.size())},
        {"length 0", 1, xm.data(), 0},
        {"no block", 1, nullptr, 100},
        {"cut inside the header", 1, xm.data(), 40},
        {"not in memory", 0, xm.data(), static_cast<uint32_t>(xm.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BASS_MusicLoad(c.inMemory, c.block, 0, c.length, SoundMusicFlags), 0u);
    }
    EXPECT_NE(loadTone(), 0u);
}

TEST_F(SoundLibraryTest, FreedAndUnknownHandlesDoNothing) {
    init();
    const SoundHandle music = loadTone();
    ASSERT_NE(music, 0u);
    EXPECT_EQ(BASS_MusicFree(music), 1);
    EXPECT_EQ(BASS_MusicFree(music), 0);  // a second free is harmless
    for (SoundHandle h : {music, SoundHandle{0}, SoundHandle{0xDEAD}}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(BASS_MusicPlay(h), 0);
        EXPECT_EQ(BASS_ChannelPause(h), 0);
        EXPECT_EQ(BASS_ChannelStop(h), 0);
        EXPECT_EQ(BASS_ChannelSetPosition(h, 0), 0);
        EXPECT_EQ(BASS_ChannelSetPositionSeconds(h, 1.0), 0);
        EXPECT_EQ(BASS_ChannelSetSync(h, SoundSyncEnd, 0, onEnd, 0), 0u);
        EXPECT_EQ(BASS_ChannelGetLevel(h), -1);
        EXPECT_EQ(BASS_StreamFree(h), 0);
    }
    // Handles of a library that was shut down stay dead after a new start.
    const SoundHandle before = loadTone();
    BASS_Free();
    init();
    const SoundHandle after = loadTone();
    EXPECT_NE(after, before);
    EXPECT_EQ(BASS_MusicPlay(before), 0);
    EXPECT_EQ(BASS_MusicPlay(after), 1);
    EXPECT_EQ(BASS_Free(), 1);
    EXPECT_EQ(BASS_Free(), 0);
}

TEST_F(SoundLibraryTest, WavStreamsReportTheirFormat) {
    init();
    struct Case {
        uint16_t bits, channels;
        uint32_t frequency;
        uint32_t flags;
    };
    const Case cases[] = {
        {16, 2, 44100, 0}, {8, 2, 22050, 1}, {16, 1, 11025, 2}, {8, 1, 8000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels");
        const auto wav = writeTestWav({c.frequency, c.channels, c.bits, 1000, 0.5});
        const SoundHandle stream = BASS_StreamCreateFile(
            1, wav.data(), 0, static_cast<uint32_t>(wav.size()), SoundStreamFlags);
        ASSERT_NE(stream, 0u);
        uint32_t frequency = 0;
        EXPECT_EQ(BASS_ChannelGetAttributes(stream, &frequency, nullptr, nullptr), 1);
        EXPECT_EQ(frequency, c.frequency);
        EXPECT_EQ(BASS_StreamGetLength(stream), 1000u * c.channels * c.bits / 8);
        EXPECT_EQ(BASS_ChannelGetFlags(stream), c.flags);
        EXPECT_EQ(BASS_StreamFree(stream), 1);
    }
    const std::vector<uint8_t> notWav(100, 1);
    EXPECT_EQ(BASS_StreamCreateFile(1, notWav.data(), 0, 100, SoundStreamFlags), 0u);
}

TEST_F(SoundLibraryTest, LengthInSecondsOfMusicAndStreams) {
    init();
    // rows × speed ticks of 20 ms.
    for (const auto& [rows, speed] : {std::pair<uint16_t, uint16_t>{10, 3}, {16, 6}}) {
        tone.rows = rows;
        tone.speed = speed;
        xm = writeTestXm(tone);
        const SoundHandle music = loadTone();
        ASSERT_NE(music, 0u);
        EXPECT_NEAR(BASS_ChannelGetLengthSeconds(music), rows * speed * 0.02, 0.001) << rows << " rows";
        EXPECT_EQ(BASS_MusicFree(music), 1);
        EXPECT_EQ(BASS_ChannelGetLengthSeconds(music), 0.0);
    }
    const auto wav = writeTestWav({22050, 2, 16, 11025, 0.5});
    const SoundHandle stream =
        BASS_StreamCreateFile(1, wav.data(), 0, static_cast<uint32_t>(wav.size()), SoundStreamFlags);
    ASSERT_NE(stream, 0u);
    EXPECT_DOUBLE_EQ(BASS_ChannelGetLengthSeconds(stream), 0.5);
    EXPECT_EQ(BASS_ChannelGetLengthSeconds(0), 0.0);
}

// The playing position is what is heard: it follows the time played, less
// what the output still holds; it stands while paused; a seek or a rewind
// moves it at once, before a block is rendered from there.
TEST_F(SoundLibraryTest, PlayingPositionIsWhereTheMusicIsHeard) {
    tone.rows = 64;  // 3.84 s
    xm = writeTestXm(tone);
    init();
    EXPECT_EQ(BASS_ChannelGetPositionSeconds(0), -1.0);
    const SoundHandle music = loadTone();
    ASSERT_NE(music, 0u);
    EXPECT_EQ(BASS_ChannelGetPositionSeconds(music), 0.0) << "loaded, not played";

    const auto played = Clock::now();
    ASSERT_EQ(BASS_MusicPlay(music), 1);
    std::this_thread::sleep_for(600ms);
    const double elapsed = std::chrono::duration<double>(Clock::now() - played).count();
    const double heard = BASS_ChannelGetPositionSeconds(music);
    EXPECT_GT(heard, elapsed - 0.3) << "the output holds far less than 300 ms";
    EXPECT_LT(heard, elapsed + 0.05) << "ahead of the time played";

    ASSERT_EQ(BASS_ChannelPause(music), 1);
    std::this_thread::sleep_for(300ms);  // what the output held is heard
    const double paused = BASS_ChannelGetPositionSeconds(music);
    EXPECT_GE(paused, heard);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(BASS_ChannelGetPositionSeconds(music), paused) << "moved while paused";

    // The seek lands on a row (60 ms apart), the first at or after 2 s.
    ASSERT_EQ(BASS_ChannelSetPositionSeconds(music, 2.0), 1);
    const double sought = BASS_ChannelGetPositionSeconds(music);
    EXPECT_GE(sought, 2.0);
    EXPECT_LT(sought, 2.06) << "after a seek while paused";
    ASSERT_EQ(BASS_MusicPlay(music), 1);
    EXPECT_NEAR(BASS_ChannelGetPositionSeconds(music), sought, 0.03) << "as the play after the seek begins";
    std::this_thread::sleep_for(400ms);
    EXPECT_GT(BASS_ChannelGetPositionSeconds(music), 2.1);

    ASSERT_EQ(BASS_ChannelStop(music), 1);
    ASSERT_EQ(BASS_ChannelSetPosition(music, 0), 1);
    EXPECT_EQ(BASS_ChannelGetPositionSeconds(music), 0.0) << "after a stop and a rewind";
}

TEST_F(SoundLibraryTest, WavStreamPlaysToItsEnd) {
    init();
    // 0.2 s at half the output rate, kept only until the stream is created.
    SoundHandle stream;
    {
        const auto wav = writeTestWav({22050, 1, 16, 4410, 0.5});
        stream = BASS_StreamCreateFile(1, wav.data(), 0, static_cast<uint32_t>(wav.size()),
                                       SoundStreamFlags);
    }
    ASSERT_NE(stream, 0u);
    BASS_ChannelSetSync(stream, SoundSyncEnd, 0, onEnd, 0);
    ASSERT_EQ(BASS_StreamPlay(stream, 1, 0), 1);
    int32_t level = -1;
    ASSERT_TRUE(waitUntil([] { return syncLog.count.load() > 0; }, 5000ms, [&] {
        level = std::max(level, BASS_ChannelGetLevel(stream));
    }));
    EXPECT_EQ(level, 32 | 32 << 16);
    letQueuedBlocksPlay();
    const auto out = finishCapture();
    expectSounding(out, 0.2, 1);
    EXPECT_NEAR(peakOf(out), 16384, 2);
}

// Loading starts the output again, but the music stays silent until played.
TEST_F(SoundLibraryTest, LoadedMusicIsSilentUntilPlayed) {
    MusicPlayer player;
    player.init();
    ASSERT_NE(player.load(xm.data(), MusicPlayer::Module, static_cast<uint32_t>(xm.size())), 0u);
    // A fifth of a second of output, written while the music is loaded.
    const uintmax_t written = Rate / 5 * 4;
    ASSERT_TRUE(waitUntil(
        [&] {
            std::error_code ignored;
            const uintmax_t size = fs::file_size(capture, ignored);
            return !ignored && size >= written;
        },
        5000ms));
    const auto out = finishCapture();
    EXPECT_GE(out.size() * 2, written);
    EXPECT_EQ(peakOf(out), 0);
}

// The player switches tunes as below: the output stops, the next tune loads,
// the output starts again and the tune plays from the next frame, some 30 ms
// later. However the output's blocks fall, the capture holds a silence
// between the two tunes at least as long as 256 frames (some 6 ms): a tune
// started between two blocks is placed at its moment in the next block, not
// at the block's start.
TEST_F(SoundLibraryTest, ATuneStartedAfterAStopBeginsAfterASilence) {
#ifdef _WIN32
    // Wine's sound driver pads its own short silences into the capture
    // whenever its device runs dry, and the capture reader removes every
    // silence up to 100 ms long, so the silences looked for here cannot be
    // told apart from the driver's. The placement in the block is the same
    // code on both systems.
    GTEST_SKIP() << "short silences cannot be measured in Wine's capture";
#endif
    init();
    SoundHandle music = loadTone();
    ASSERT_EQ(BASS_MusicPlay(music), 1);
    constexpr int switches = 8;
    for (int i = 0; i < switches; ++i) {
        ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetLevel(music) > 0; }, 2000ms));
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 7 * i));
        ASSERT_EQ(BASS_Stop(), 1);
        ASSERT_EQ(BASS_MusicFree(music), 1);
        music = loadTone();
        ASSERT_NE(music, 0u);
        ASSERT_EQ(BASS_Start(), 1);
        std::this_thread::sleep_for(30ms);
        ASSERT_EQ(BASS_MusicPlay(music), 1);
    }
    ASSERT_TRUE(waitUntil([&] { return BASS_ChannelGetLevel(music) > 0; }, 2000ms));
    std::this_thread::sleep_for(100ms);
    const auto out = finishCapture();

    // The silent runs of 256 frames or more between the first and the last sound.
    size_t first = 0, last = out.size() / 2;
    while (first < last && out[2 * first] == 0 && out[2 * first + 1] == 0) ++first;
    while (last > first && out[2 * last - 2] == 0 && out[2 * last - 1] == 0) --last;
    int silences = 0;
    size_t run = 0;
    for (size_t frame = first; frame < last; ++frame) {
        if (out[2 * frame] == 0 && out[2 * frame + 1] == 0) {
            ++run;
            continue;
        }
        if (run >= 256) ++silences;
        run = 0;
    }
    EXPECT_EQ(silences, switches);
}

// The music player over the real library, as the application drives it.
TEST_F(SoundLibraryTest, MusicPlayerPlaysTunesFromTheirBlocks) {
    useShortTone();
    MusicPlayer player;
    player.init();
    const SoundHandle first =
        player.load(xm.data(), MusicPlayer::Module, static_cast<uint32_t>(xm.size()));
    ASSERT_NE(first, 0u);
    BASS_ChannelSetSync(first, SoundSyncEnd, 0, onEnd, 0);
    EXPECT_EQ(player.play(), 1);
    ASSERT_TRUE(waitForEnd());

    // The next tune replaces the first, whose handle is then dead.
    const SoundHandle second =
        player.load(xm.data(), MusicPlayer::Module, static_cast<uint32_t>(xm.size()));
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(BASS_MusicPlay(first), 0);
    BASS_ChannelSetSync(second, SoundSyncEnd, 0, onEnd, 0);
    EXPECT_EQ(player.play(), 1);
    // The release below closes the output, dropping what it still queues.
    ASSERT_TRUE(waitForEndHeard(2));

    // A block that is no module leaves the player empty.
    const std::vector<uint8_t> garbage(256, 0x33);
    EXPECT_EQ(player.load(garbage.data(), MusicPlayer::Module, 256), 0u);
    EXPECT_EQ(player.play(), 0);

    // Loading again and releasing shuts the library down.
    ASSERT_NE(player.load(xm.data(), MusicPlayer::Module, static_cast<uint32_t>(xm.size())), 0u);
    player.stop();
    player.release();
    EXPECT_EQ(BASS_Free(), 0);  // already shut down
    expectSounding(finishCapture(), 2 * testXmSeconds(tone), 2);
}

}  // namespace
