// The audio output on Linux: a PulseAudio server straight, or SDL2's audio
// (audio/output_driver.h tells which is tried first). The output record
// holds the driver that opened and its backend record, and every call goes
// to that driver.
#include <cstdio>
#include <cstdlib>

#include "audio/output_driver.h"
#include "audio/sound_output.h"

struct SoundOutput {
    const OutputDriver* driver = nullptr;
    void* backend = nullptr;
};

namespace {

// What the user reads when no output has a device: the player plays on
// silently, its sound coming once a device appears, or, with no output that
// can wait for one, for the whole run.
constexpr const char* LookingLine = "quorrel: no sound device; the music will sound once one appears\n";
constexpr const char* NoDeviceLine = "quorrel: no sound device; the music plays silently\n";

}  // namespace

OutputDriverList outputDriversFor(const char* sdlAudioDriver) {
    if (sdlAudioDriver && *sdlAudioDriver) return {{&sdlOutputDriver, nullptr}, 1};
    return {{&pulseOutputDriver, &sdlOutputDriver}, 2};
}

SoundOutput* openFirstOutput(const OutputDriverList& list, uint32_t rate, OutputRender render, void* context) {
    for (size_t i = 0; i < list.count; ++i) {
        if (void* backend = list.drivers[i]->open(rate, render, context)) {
            return new SoundOutput{list.drivers[i], backend};
        }
    }
    for (size_t i = 0; i < list.count; ++i) {
        if (!list.drivers[i]->openLater) continue;
        if (void* backend = list.drivers[i]->openLater(rate, render, context)) {
            std::fputs(LookingLine, stderr);
            return new SoundOutput{list.drivers[i], backend};
        }
    }
    std::fputs(NoDeviceLine, stderr);
    return nullptr;
}

SoundOutput* openOutput(uint32_t rate, OutputRender render, void* context) {
    return openFirstOutput(outputDriversFor(std::getenv("SDL_AUDIODRIVER")), rate, render, context);
}

void setOutputRunning(SoundOutput* output, bool running) {
    if (output) output->driver->setRunning(output->backend, running);
}

void wakeOutput(SoundOutput* output) {
    if (output) output->driver->wake(output->backend);
}

void closeOutput(SoundOutput* output) {
    if (!output) return;
    output->driver->close(output->backend);
    delete output;
}

OutputPosition outputPosition(const SoundOutput* output) {
    return output ? output->driver->position(output->backend) : OutputPosition{};
}

const char* outputName(const SoundOutput* output) { return output ? output->driver->name : ""; }
