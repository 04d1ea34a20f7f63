// The rest of an output's thread while nothing can sound. Once the render
// callback has answered Idle for long enough that what the device had queued
// has played out, the thread waits, with no time limit, until something may
// sound again (wakeFromRest) or the output's owner needs the thread back to
// pause or close the output (holdOffRest). Woken for sound, it renders the
// block it holds afresh, so the sound begins at once, not after the silence
// it rendered before resting.
//
// Every output keeps this policy here: the outputs whose thread may wait in
// the render rest in renderOrRest; the PulseAudio output, whose thread waits
// in its main loop's poll instead, asks fateOfBlock what to do with each
// block and rests in its own way.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/sound_output.h"

// How much silence goes to the device before the thread rests: a quarter of
// a second, more than any of the outputs keeps queued, so that what the
// device held has played out by then.
constexpr std::chrono::milliseconds SilenceBeforeRest{250};

struct OutputRest {
    // An output playing `rate` frames a second.
    explicit OutputRest(uint32_t rate);

    std::mutex mutex;
    std::condition_variable signal;
    const size_t restAfterFrames;  // SilenceBeforeRest at the output's rate
    uint64_t wakes = 0;      // wakeFromRest calls so far
    int32_t holds = 0;       // owners that need the thread back: no rest meanwhile
    size_t idleFrames = 0;   // frames handed to the device since the last that could sound
    uint64_t rests = 0;      // times the thread began to rest
};

// Fills `out` with `frames` frames from `render`. When `render` answers Idle
// and `restAfterFrames` idle frames have already been handed on, the thread
// rests first; woken for sound, it renders the block again. Called on the
// output's thread only.
void renderOrRest(OutputRest& rest, OutputRender render, void* context, int16_t* out, size_t frames);

// Something may sound again: a resting thread renders now. Any thread.
void wakeFromRest(OutputRest& rest);

// While held (between a call with true and one with false), the thread does
// not rest, and a resting one returns the silence it rendered.
void holdOffRest(OutputRest& rest, bool hold);

// For an output that rests on its own. The ticket is taken before a block
// renders; a wake after it keeps that block from beginning a rest.
uint64_t restTicket(OutputRest& rest);

// What becomes of a block rendered after `ticket`: handed on to the device;
// or, idle long enough with no wake since, not handed on, the thread
// beginning to rest; or, woken while it rendered, rendered afresh.
enum class BlockFate { HandOn, Rest, RenderAgain };
BlockFate fateOfBlock(OutputRest& rest, uint64_t ticket, RenderResult result, size_t frames);

// Whether a wake came after `ticket`: a rest begun there ends.
bool wokenSince(OutputRest& rest, uint64_t ticket);

// The thread takes up rendering after a rest of its own: the silence before
// it counts no longer.
void forgetSilence(OutputRest& rest);
