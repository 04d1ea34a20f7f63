// The audio output under the sound library: one device playing 16-bit stereo
// at a fixed rate, filled by a render callback on the output's own thread.
// linux_sound_output.cpp implements it over SDL2 audio (Linux),
// win32_sound_output.cpp over winmm's waveOut (Windows).
#pragma once

#include <cstddef>
#include <cstdint>

// Fills `out` with `frames` interleaved stereo frames. Called on the output's
// thread, never on the caller's of the functions below.
using OutputRender = void (*)(int16_t* out, size_t frames);

// Opens the system's default output device at `rate` Hz, paused. False when
// there is no usable device; the output is then closed.
bool openOutput(uint32_t rate, OutputRender render);

// Starts or pauses the output. Pausing may wait for a render call in progress,
// so neither this nor closeOutput may be called while holding a lock that the
// render callback takes.
void setOutputRunning(bool running);

// Closes the device. Once it returns the render callback is not called again.
void closeOutput();
