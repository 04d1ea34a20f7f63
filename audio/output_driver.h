// The backends of the sound output on a system that has more than one
// (Linux): a driver record for each, with the calls of sound_output.h over a
// backend record of the driver's own. linux_sound_output.cpp opens the first
// of them that has a device and passes every later call to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/sound_output.h"

struct OutputDriver {
    const char* name;
    // Null when this backend has no device here.
    void* (*open)(uint32_t rate, OutputRender render, void* context);
    // Opens without a device, for when no driver has one: the backend looks
    // for its device on its own thread and plays there once it finds it.
    // Null for a backend that cannot.
    void* (*openLater)(uint32_t rate, OutputRender render, void* context);
    void (*setRunning)(void* backend, bool running);
    void (*wake)(void* backend);
    void (*close)(void* backend);
    OutputPosition (*position)(const void* backend);
};

// Straight to a PulseAudio server (audio/pulse_output.cpp).
extern const OutputDriver pulseOutputDriver;
// SDL2's audio, with whatever driver SDL picks or SDL_AUDIODRIVER names
// (audio/sdl_output.cpp).
extern const OutputDriver sdlOutputDriver;

// The drivers to try, in order, given the value of SDL_AUDIODRIVER (null
// when unset). Naming an SDL driver asks for SDL's audio with it, which is
// how the tests point the sound at a file; otherwise the PulseAudio server
// comes first, since it wakes the output's thread once a block where SDL's
// driver for it wakes several times, and SDL's audio serves every other
// system.
struct OutputDriverList {
    const OutputDriver* drivers[2];
    size_t count;
};
OutputDriverList outputDriversFor(const char* sdlAudioDriver);

// Opens the first of `list` that has a device; when none has, the first
// that can look for one (openLater), null when none can, saying in either
// case one line on standard error: there is no sound device.
SoundOutput* openFirstOutput(const OutputDriverList& list, uint32_t rate, OutputRender render, void* context);
