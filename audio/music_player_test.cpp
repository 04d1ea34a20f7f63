/*
 * Tests MusicPlayer against a fake sound library that logs the calls it gets and answers with
 * results arranged beforehand. A test sets those results, drives the player, then compares the
 * names, order and arguments of the logged calls with what the player should have asked for. The
 * log and the results are shared state behind fake::sound(), so results must be set before the
 * call that uses them, and the log is cleared where only the later calls matter.
 */
#include "audio/music_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/fake_sound_library.h"

namespace {

using Names = std::vector<std::string>;

// The log keeps arguments as int64_t, so a pointer has to be converted before it can be compared
// with one.
int64_t address(const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); }

class MusicPlayerTest : public testing::Test {
protected:
    // The fake outlives a single test, so it is reset on both sides: no calls or arranged results
    // pass from one test to the next.
    void SetUp() override { fake::resetSound(); }
    void TearDown() override { fake::resetSound(); }

    // Forgets the calls made so far, keeping the arranged results.
    void clearLog() { fake::sound().calls.clear(); }

    // The player only passes these on, so their content does not matter. There are two so that a
    // reload can be told from the first load by its address.
    const unsigned char block[64] = {};
    const unsigned char otherBlock[64] = {};
};

TEST_F(MusicPlayerTest, ConstructorStartsEmptyAt44100) {
    MusicPlayer player;
    EXPECT_EQ(player.frequency, 44100u);
    EXPECT_EQ(player.kind, MusicPlayer::Stream);
    EXPECT_EQ(player.music, 0u);
    EXPECT_EQ(player.stream, 0u);
    // Constructing a player must not touch the library; that waits for init.
    EXPECT_TRUE(fake::sound().calls.empty());
}

TEST_F(MusicPlayerTest, InitStartsTheLibraryAtTheFrequency) {
    MusicPlayer player;
    // A rate other than the default shows that init reads the field and not a constant.
    player.frequency = 22050;
    player.init();
    ASSERT_EQ(fake::sound().calls.size(), 1u);
    const fake::SoundCall& c = fake::sound().calls[0];
    EXPECT_EQ(c.name, "BASS_Init");
    // The -1 asks for the default device, and the last 0 is the null window.
    EXPECT_EQ(c.args, (std::vector<int64_t>{-1, 22050, 0, 0}));
}

TEST_F(MusicPlayerTest, ModuleLoadPassesTheBlockAndItsRealSize) {
    MusicPlayer player;
    fake::sound().musicLoadResult = 0x77;
    EXPECT_EQ(player.load(block, MusicPlayer::Module, sizeof block), 0x77u);
    EXPECT_EQ(player.music, 0x77u);
    EXPECT_EQ(player.stream, 0u);
    EXPECT_EQ(player.kind, MusicPlayer::Module);
    // Nothing held before: no stop, no free; the output restarts after the load.
    EXPECT_EQ(fake::soundCallNames(), (Names{"BASS_MusicLoad", "BASS_Start"}));
    // The leading 1 says that the block is memory and not a file name, and the 0 after the address
    // is the offset into it.
    EXPECT_EQ(fake::sound().calls[0].args,
              (std::vector<int64_t>{1, address(block), 0, sizeof block, 0x102}));
}

TEST_F(MusicPlayerTest, LoadingOverAHeldModuleStopsFreesLoadsAndRestarts) {
    MusicPlayer player;
    // One result is handed out per load, in this order, so the old and the new handle can be told
    // apart below.
    fake::sound().musicLoadResults = {0x10, 0x20};
    player.load(block, MusicPlayer::Module, sizeof block);
    clearLog();

    EXPECT_EQ(player.load(otherBlock, MusicPlayer::Module, 32), 0x20u);
    EXPECT_EQ(fake::soundCallNames(),
              (Names{"BASS_Stop", "BASS_MusicFree", "BASS_MusicLoad", "BASS_Start"}));
    // The handle freed must be the old one, 0x10.
    EXPECT_EQ(fake::sound().calls[1].args, (std::vector<int64_t>{0x10}));
    EXPECT_EQ(fake::sound().calls[2].args[1], address(otherBlock));
    // The caller said 32 although the array has 64 bytes: the length passed down is the caller's.
    EXPECT_EQ(fake::sound().calls[2].args[3], 32);
    // Loaded but silent until played.
    EXPECT_TRUE(fake::sound().started);
    EXPECT_EQ(player.music, 0x20u);
    clearLog();
    player.play();
    EXPECT_EQ(fake::soundCallNames(), (Names{"BASS_MusicPlay"}));
    EXPECT_EQ(fake::sound().calls[0].args, (std::vector<int64_t>{0x20}));
}

TEST_F(MusicPlayerTest, InvalidModuleLeavesNothingAndTheOutputStopped) {
    MusicPlayer player;
    // The second load answers 0, as for a block that is no module.
    fake::sound().musicLoadResults = {0x10, 0};
    player.load(block, MusicPlayer::Module, sizeof block);
    clearLog();

    EXPECT_EQ(player.load(otherBlock, MusicPlayer::Module, sizeof otherBlock), 0u);
    // The held music is freed before the new load is tried, so a failed load does not bring it
    // back, and no BASS_Start follows the stop.
    EXPECT_EQ(fake::soundCallNames(), (Names{"BASS_Stop", "BASS_MusicFree", "BASS_MusicLoad"}));
    EXPECT_FALSE(fake::sound().started);
    EXPECT_EQ(player.music, 0u);

    clearLog();
    EXPECT_EQ(player.play(), 0);
    player.stop();
    player.release();
    // With nothing held none of these reach the library: it is not shut down.
    EXPECT_TRUE(fake::sound().calls.empty());
}

TEST_F(MusicPlayerTest, LoadWithoutABlockDropsTheHeldMusicAndReturnsZero) {
    MusicPlayer player;
    fake::sound().musicLoadResult = 0x10;
    player.load(block, MusicPlayer::Module, sizeof block);
    clearLog();

    // A null block unloads: load drops what is held and returns before it asks the library for
    // anything new.
    EXPECT_EQ(player.load(nullptr, MusicPlayer::Module, 0), 0u);
    EXPECT_EQ(fake::soundCallNames(), (Names{"BASS_Stop", "BASS_MusicFree"}));
    EXPECT_EQ(player.music, 0u);
    EXPECT_EQ(player.stream, 0u);
}

TEST_F(MusicPlayerTest, ReloadFreesAHandleTheApplicationFreedAlready) {
    // The application frees the music itself on a change of tune; the player
    // still records it and frees it again, which the library ignores.
    MusicPlayer player;
    fake::sound().musicLoadResults = {0x10, 0x20};
    player.load(block, MusicPlayer::Module, sizeof block);
    BASS_MusicFree(player.music);
    player.load(otherBlock, MusicPlayer::Module, sizeof otherBlock);
    // The first entry comes from the direct call above, the second from the player's own load.
    EXPECT_EQ(fake::sound().freed, (std::vector<SoundHandle>{0x10, 0x10}));
}

TEST_F(MusicPlayerTest, PlayStopAndReleaseWithAModule) {
    MusicPlayer player;
    fake::sound().musicLoadResult = 0x10;
    // An arbitrary value, to show that play hands on the library's own result.
    fake::sound().playResult = 5;
    player.load(block, MusicPlayer::Module, sizeof block);
    clearLog();

    EXPECT_EQ(player.play(), 5);
    player.stop();
    player.release();
    // The second BASS_Stop comes from release, which stops the output before it shuts the library
    // down.
    EXPECT_EQ(fake::soundCallNames(),
              (Names{"BASS_MusicPlay", "BASS_Stop", "BASS_Stop", "BASS_Free"}));
    // The handles stay recorded after release.
    EXPECT_EQ(player.music, 0x10u);
}

TEST_F(MusicPlayerTest, StreamLoadReadsItsPropertiesAndPlaysWithFlush) {
    MusicPlayer player;
    fake::sound().streamCreateResult = 0x40;
    fake::sound().streamFrequency = 22050;
    // At 22050 Hz in 16-bit stereo a second takes 88200 bytes. This is three seconds and 100
    // bytes, and the rest must not count as a fourth second.
    fake::sound().streamLength = 22050 * 4 * 3 + 100;
    fake::sound().streamFlags = 0;
    EXPECT_EQ(player.load(block, MusicPlayer::Stream, sizeof block), 0x40u);
    EXPECT_EQ(fake::soundCallNames(),
              (Names{"BASS_StreamCreateFile", "BASS_ChannelGetAttributes", "BASS_StreamGetLength",
                     "BASS_ChannelGetFlags", "BASS_Start"}));
    EXPECT_EQ(fake::sound().calls[0].args,
              (std::vector<int64_t>{1, address(block), 0, sizeof block, 0x20000}));
    EXPECT_EQ(player.stream, 0x40u);
    EXPECT_EQ(player.music, 0u);
    EXPECT_EQ(player.streamFrequency, 22050u);
    EXPECT_EQ(player.streamLength, 22050u * 4 * 3 + 100);
    EXPECT_EQ(player.streamSeconds, 3u);

    clearLog();
    player.play();
    ASSERT_EQ(fake::soundCallNames(), (Names{"BASS_StreamPlay"}));
    EXPECT_EQ(fake::sound().calls[0].args, (std::vector<int64_t>{0x40, 1, 0}));

    // Loading a module next frees the stream.
    clearLog();
    // load has already set kind to Module when it drops the old music, so what to free must be
    // decided by the handles and not by kind.
    player.load(otherBlock, MusicPlayer::Module, sizeof otherBlock);
    EXPECT_EQ(fake::soundCallNames(),
              (Names{"BASS_Stop", "BASS_StreamFree", "BASS_MusicLoad", "BASS_Start"}));
    EXPECT_EQ(player.stream, 0u);
}

TEST_F(MusicPlayerTest, StreamSecondsFollowTheFlagWord) {
    struct Case {
        uint32_t flags;
        uint32_t frequency;
        uint32_t length;
        uint32_t seconds;
    };
    // Bit 0 of the flags means one byte per sample instead of two, bit 1 one channel instead of
    // two. With flags 3 at 8000 Hz a second is 8000 bytes, so 63999 bytes give 7. The last length
    // would be negative as a signed number; unsigned, it gives 24347 seconds.
    const Case cases[] = {
        {0, 44100, 44100 * 4 * 10, 10},        // 16-bit stereo
        {1, 44100, 44100 * 2 * 10, 10},        // 8-bit stereo
        {2, 44100, 44100 * 2 * 10, 10},        // 16-bit mono
        {3, 8000, 8000 * 7 + 7999, 7},         // 8-bit mono, rounds down
        {0, 0, 1000, 0},                       // no rate: no division
        {0, 44100, 0xFFFFFFFFu, 0xFFFFFFFFu / (44100 * 4)},  // all 32 bits of length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " rate " << c.frequency);
        // SetUp runs once for the whole test, so each case clears the previous one's results
        // itself.
        fake::resetSound();
        fake::sound().streamFlags = c.flags;
        fake::sound().streamFrequency = c.frequency;
        fake::sound().streamLength = c.length;
        MusicPlayer player;
        player.load(block, MusicPlayer::Stream, sizeof block);
        EXPECT_EQ(player.streamFlags, c.flags);
        EXPECT_EQ(player.streamSeconds, c.seconds);
    }
}

TEST_F(MusicPlayerTest, FailedStreamLoadReadsNothingAndDoesNotStart) {
    MusicPlayer player;
    fake::sound().streamCreateResult = 0;
    EXPECT_EQ(player.load(block, 7, sizeof block), 0u);  // any kind but Module is a stream
    // The rate, length and flags are asked for only when the library returned a handle.
    EXPECT_EQ(fake::soundCallNames(), (Names{"BASS_StreamCreateFile"}));
    EXPECT_FALSE(fake::sound().started);
    clearLog();
    // play looks at the handles before kind, so no stream call is made with handle 0.
    EXPECT_EQ(player.play(), 0);
    EXPECT_TRUE(fake::sound().calls.empty());
}

}  // namespace
