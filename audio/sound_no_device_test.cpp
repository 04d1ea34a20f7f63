// The sound library on a system without an output device (the test run
// leaves none: an unknown SDL audio driver on Linux, no ALSA device under
// Wine). Nothing starts, nothing loads, and every call, the music player's
// too, returns quietly instead of crashing.
#include <gtest/gtest.h>

#include <vector>

#include "audio/music_player.h"
#include "audio/sound_library.h"
#include "testkit/xm_writer.h"

namespace {

void onEnd(uint32_t, uint32_t, uint32_t, uint32_t) { ADD_FAILURE() << "end sync without output"; }

TEST(NoSoundDevice, LibraryStartsNothingAndLoadsNothing) {
    EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr), 0);
    const std::vector<uint8_t> xm = writeTestXm(TestXm{});
    EXPECT_EQ(BASS_MusicLoad(1, xm.data(), 0, static_cast<uint32_t>(xm.size()), SoundMusicFlags), 0u);
    EXPECT_EQ(BASS_Start(), 0);
    EXPECT_EQ(BASS_Stop(), 0);
    EXPECT_EQ(BASS_ChannelSetSync(1, SoundSyncEnd, 0, onEnd, 0), 0u);
    EXPECT_EQ(BASS_ChannelGetLevel(1), -1);
    // The volume setting still holds, so the volume bar reads what was set.
    EXPECT_EQ(BASS_SetVolume(75), 1);
    EXPECT_EQ(BASS_GetVolume(), 75);
    EXPECT_EQ(BASS_Free(), 0);
}

TEST(NoSoundDevice, MusicPlayerRunsWithoutSound) {
    const std::vector<uint8_t> xm = writeTestXm(TestXm{});
    MusicPlayer player;
    player.init();
    EXPECT_EQ(player.load(xm.data(), MusicPlayer::Module, static_cast<uint32_t>(xm.size())), 0u);
    EXPECT_EQ(player.play(), 0);
    EXPECT_EQ(BASS_ChannelGetLevel(player.music), -1);
    player.stop();
    player.release();
    EXPECT_EQ(BASS_Free(), 0);
}

}  // namespace
