// What a channel sounded, slice by slice, at the output frames it was handed
// on at: the level meters and the playing position are read at the frame the
// listener hears now, which lags what was last rendered by the output's
// latency. The ring is a fixed array, filled on the output's thread without
// allocating; it holds the newest slices, far more than any output keeps
// queued.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "audio/sound_mixing.h"

// A slice is short beside the meters' 30 ms, so that a beat shows in them
// when it is heard, not up to a whole block before.
constexpr size_t LevelSliceFrames = 256;
constexpr size_t LevelRingSlices = 512;  // about 3 s at 44100 Hz

struct LevelSlice {
    uint64_t frame = 0;   // the output frame the slice begins at
    uint32_t frames = 0;  // its length, at most LevelSliceFrames
    StereoPeak peak;
    double seconds = 0;   // the channel's position at its first frame
};

struct LevelRing {
    std::array<LevelSlice, LevelRingSlices> slices;
    size_t next = 0;   // where the next slice goes
    size_t count = 0;  // slices held, the newest before `next`
};

// What is heard of the channel at an output frame.
struct HeardSlice {
    bool heard = false;  // false: nothing of the channel yet (the ring was cleared since)
    StereoPeak peak;
    double seconds = 0;  // the channel's position at that frame
};

// A start, a seek, a rewind: what was recorded before is not the channel's
// music from here on.
void clearLevelRing(LevelRing& ring);

// Records the slice beginning at `slice.frame`. Slices at or after that frame
// go first: a block the output did not hand on was rendered again there.
void recordLevelSlice(LevelRing& ring, const LevelSlice& slice);

// The slice heard at output frame `frame`: the newest that begins at or
// before it (past its end, its end: the channel rendered nothing since). A
// frame older than every slice of a full ring answers the oldest.
HeardSlice heardSliceAt(const LevelRing& ring, uint64_t frame, uint32_t rate);
