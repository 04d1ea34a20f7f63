// libFuzzer target: WAV recognition and PCM rendering over untrusted bytes.
// Everything parseWav accepts is rendered to the end at an output rate a
// third above its own, so every sample byte it claims is read and the
// interpolation runs between frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/sound_mixing.h"
#include "audio/wav_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so reads past the end are caught.
    const std::vector<uint8_t> block(data, data + size);
    WavInfo wav;
    if (!parseWav(block.data(), block.size(), wav)) return 0;
    const uint64_t rate = uint64_t{wav.frequency} + wav.frequency / 3 + 1;
    const uint32_t outputRate = rate > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rate);
    double position = 0;
    float out[2 * 512];
    while (renderPcm(wav, position, outputRate, out, 512) == 512) {
    }
    return 0;
}
