// The rest of an output's thread while nothing can sound. Once the render
// callback has answered Idle for long enough that what the device had queued
// has played out, the thread waits, with no time limit, until something may
// sound again (wakeFromRest) or the output's owner needs the thread back to
// pause or close the output (holdOffRest). Woken for sound, it renders the
// block it holds afresh, so the sound begins at once, not after the silence
// it rendered before resting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/sound_output.h"

struct OutputRest {
    std::mutex mutex;
    std::condition_variable signal;
    uint64_t wakes = 0;      // wakeFromRest calls so far
    int32_t holds = 0;       // owners that need the thread back: no rest meanwhile
    size_t idleFrames = 0;   // frames handed to the device since the last that could sound
    uint64_t rests = 0;      // times the thread began to rest
};

// Fills `out` with `frames` frames from `render`. When `render` answers Idle
// and `restAfterFrames` idle frames have already been handed on, the thread
// rests first; woken for sound, it renders the block again. Called on the
// output's thread only.
void renderOrRest(OutputRest& rest, OutputRender render, void* context, int16_t* out, size_t frames,
                  size_t restAfterFrames);

// Something may sound again: a resting thread renders now. Any thread.
void wakeFromRest(OutputRest& rest);

// While held (between a call with true and one with false), the thread does
// not rest, and a resting one returns the silence it rendered.
void holdOffRest(OutputRest& rest, bool hold);
