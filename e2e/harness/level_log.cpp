// Plays a tune of beats after silence through the real sound library and
// its output, and writes what the meters would read as it plays, for the
// meters' suite to set against the sound a server's sink played:
//   level_log LOG
// The log's first line holds the beats' times in the tune, in seconds; then
// a line every 2 ms while the tune plays: the steady clock's time in
// seconds, the level word (BASS_ChannelGetLevel) and the position in
// seconds (BASS_ChannelGetPositionSeconds). Exits 0 once the tune ended, 1
// when the output or the tune could not be opened.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/sound_library.h"
#include "testkit/xm_writer.h"

namespace {

// A beat of two rows (0.12 s) every 24 rows (1.44 s) from row 8 (0.48 s) on.
TestXm beatTune() {
    TestXm tune;
    tune.rows = 8 + 24 * 4;
    tune.speed = 3;
    tune.amplitude = 120;
    tune.beatRows = 2;
    tune.firstBeat = 8;
    tune.beatEvery = 24;
    return tune;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Says why the run could not go on; the status of a failed run.
int failed(const char* why) {
    std::fprintf(stderr, "level_log: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* log = std::fopen(argv[1], "w");
    if (!log) return failed("the log cannot be written");
    const TestXm tune = beatTune();
    for (uint16_t row : testXmBeats(tune)) std::fprintf(log, "%.6f ", row * tune.speed * 2.5 / 125);
    std::fprintf(log, "\n");
    const std::vector<uint8_t> xm = writeTestXm(tune);
    if (!BASS_Init(-1, 44100, 0, nullptr)) return failed("no sound output");
    const SoundHandle music =
        BASS_MusicLoad(1, xm.data(), 0, static_cast<uint32_t>(xm.size()), SoundMusicFlags);
    if (!music || !BASS_MusicPlay(music)) return failed("the tune does not play");
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(testXmSeconds(tune) + 5);
    while (std::chrono::steady_clock::now() < end) {
        const int32_t level = BASS_ChannelGetLevel(music);
        if (level == -1) break;  // ended
        std::fprintf(log, "%.6f %d %.6f\n", steadySeconds(), level, BASS_ChannelGetPositionSeconds(music));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fclose(log);
    BASS_Free();
    return 0;
}
