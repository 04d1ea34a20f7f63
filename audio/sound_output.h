// The audio output under the sound library: one device playing 16-bit stereo
// at a fixed rate, filled by a render callback on the output's own thread,
// which rests while the callback has nothing to sound (audio/output_rest.h).
// linux_sound_output.cpp implements it straight to a PulseAudio server or
// over SDL2 audio (Linux), win32_sound_output.cpp over winmm's waveOut
// (Windows). An open output is
// a record of its own, which its opener holds and hands to the calls below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The device, its thread and its render callback (one definition per system).
struct SoundOutput;

// What a render tells of the block it made: Idle when nothing played in it
// and nothing will until wakeOutput is called; the output may then stop
// waking once what it had queued has played out.
enum class RenderResult { Sounding, Idle };

// Fills `out` with `frames` interleaved stereo frames; `context` is the one
// given to openOutput. Called on the output's thread, never on the caller's
// of the functions below.
using OutputRender = RenderResult (*)(void* context, int16_t* out, size_t frames);

// Opens the system's default output device at `rate` Hz, paused. Without a
// usable device now, an output that looks for one every few seconds and
// plays there once it opens (nothing renders meanwhile); null only where
// there is none and none can be looked for (on Linux, SDL's audio alone).
SoundOutput* openOutput(uint32_t rate, OutputRender render, void* context);

// Starts or pauses the output (a null one: nothing). Pausing may wait for a
// render call in progress, so neither this nor closeOutput may be called
// while holding a lock that the render callback takes.
void setOutputRunning(SoundOutput* output, bool running);

// Something may sound again: an output whose thread rests after Idle
// renders its next block at once (a null one: nothing). Any thread; it does
// not wait for the output's thread.
void wakeOutput(SoundOutput* output);

// Closes the device and frees the record (a null one: nothing). Once it
// returns the render callback is not called again.
void closeOutput(SoundOutput* output);

// The output's playing clock, in frames of the output since it opened:
// where the next block rendered begins (the frames handed to the device so
// far), and the frame the listener hears now, which lags it by what the
// device and the sound server still hold. A null output: both 0. Any thread;
// the render callback reads it to place the block it renders.
struct OutputPosition {
    uint64_t handedOn = 0;
    uint64_t heard = 0;
};
OutputPosition outputPosition(const SoundOutput* output);

// What the output plays through ("PulseAudio", "SDL", "waveOut"); empty for
// a null one.
const char* outputName(const SoundOutput* output);

// An open output as its opener holds it: closed (closeOutput) as it goes.
struct OutputCloser {
    void operator()(SoundOutput* output) const { closeOutput(output); }
};
using HeldOutput = std::unique_ptr<SoundOutput, OutputCloser>;
