#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/output_capture.h"

std::string startOutputCapture() {
    const char* capture = std::getenv("QUORREL_SOUND_CAPTURE");
    if (!capture || !*capture) {
        std::fprintf(stderr,
                     "QUORREL_SOUND_CAPTURE is not set: run under windows/wine-run.sh --sound\n");
        return {};
    }
    return capture;
}

void endOutputCapture() {}

// Wine's ALSA driver writes a stretch of silence whenever it finds the device
// empty at one of its 10 ms ticks. The null device under the file plugin
// takes data faster than real time, so it is always empty, and each tick that
// finds less than a tick's worth of music waiting pads it with silence: the
// file holds the music played, cut by short silent runs that the program
// never played. Those runs, up to 100 ms of exact silence with sound on both
// sides, are dropped; silence at either end, and longer silence, stays.
std::vector<int16_t> readOutputCapture(const std::string& path) {
    const std::vector<int16_t> raw = readRawCapture(path);
    constexpr size_t MaxPadFrames = 4410;
    const size_t frames = raw.size() / 2;
    auto silent = [&](size_t frame) { return raw[2 * frame] == 0 && raw[2 * frame + 1] == 0; };
    std::vector<int16_t> kept;
    kept.reserve(raw.size());
    size_t frame = 0;
    while (frame < frames) {
        if (!silent(frame)) {
            kept.push_back(raw[2 * frame]);
            kept.push_back(raw[2 * frame + 1]);
            ++frame;
            continue;
        }
        size_t end = frame;
        while (end < frames && silent(end)) ++end;
        const bool inside = frame > 0 && end < frames;
        if (!inside || end - frame > MaxPadFrames) kept.insert(kept.end(), 2 * (end - frame), 0);
        frame = end;
    }
    return kept;
}
