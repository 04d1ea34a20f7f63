// The sound library on a system without an output device (the test run
// leaves none: an unknown SDL audio driver on Linux, no ALSA device under
// Wine). Every call, the music player's too, returns quietly instead of
// crashing. On Linux, with SDL's driver named and none that can wait for a
// device, nothing starts and nothing loads; on Windows the waveOut output
// looks for a device every few seconds, so the library starts and plays,
// silently: nothing renders, so no tune ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/music_player.h"
#include "audio/sound_library.h"
#include "testkit/xm_writer.h"

namespace {

void onEnd(uint32_t, uint32_t, uint32_t, uint32_t) { ADD_FAILURE() << "end sync without output"; }

#ifdef _WIN32
constexpr bool LooksForDevice = true;
#else
constexpr bool LooksForDevice = false;
#endif

TEST(NoSoundDevice, LibraryCallsReturnQuietly) {
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), LooksForDevice ? 1 : 0);
    // A module of two rows: it would end within a fraction of a second if
    // anything rendered.
    TestXm shortTune;
    shortTune.rows = 2;
    const std::vector<uint8_t> xm = writeTestXm(shortTune);
    const SoundHandle music = BASS_MusicLoad(1, xm.data(), 0, static_cast<uint32_t>(xm.size()), SoundMusicFlags);
    EXPECT_EQ(music != 0, LooksForDevice);
    EXPECT_EQ(BASS_Start(), LooksForDevice ? 1 : 0);
    EXPECT_EQ(BASS_ChannelSetSync(music, SoundSyncEnd, 0, onEnd, 0) != 0, LooksForDevice);
    EXPECT_EQ(BASS_MusicPlay(music), LooksForDevice ? 1 : 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(BASS_ChannelGetLevel(music), 0) << "a level with nothing playing";
    EXPECT_EQ(BASS_Stop(), LooksForDevice ? 1 : 0);
    // The volume setting still holds, so the volume bar reads what was set.
    EXPECT_EQ(BASS_SetVolume(75), 1);
    EXPECT_EQ(BASS_GetVolume(), 75);
    const auto freed = std::chrono::steady_clock::now();
    EXPECT_EQ(BASS_Free(), LooksForDevice ? 1 : 0);
    EXPECT_LT(std::chrono::steady_clock::now() - freed, std::chrono::milliseconds(500))
        << "the free waited for the look for a device";
}

TEST(NoSoundDevice, MusicPlayerRunsWithoutSound) {
    const std::vector<uint8_t> xm = writeTestXm(TestXm{});
    MusicPlayer player;
    player.init();
    EXPECT_EQ(player.load(xm.data(), MusicPlayer::Module, static_cast<uint32_t>(xm.size())) != 0, LooksForDevice);
    EXPECT_EQ(player.play(), LooksForDevice ? 1 : 0);
    EXPECT_LE(BASS_ChannelGetLevel(player.music), 0);
    player.stop();
    player.release();
    EXPECT_EQ(BASS_Free(), 0) << "the player's release left the library running";
}

}  // namespace
