/*
 * Keeps slices in ascending frame order in a circular array, so a search back from the newest can
 * stop at the first one beginning at or before the asked frame.
 */
#include "audio/level_ring.h"

#include <algorithm>

namespace {

// The index of the slice `back` places before the newest.
size_t indexBack(const LevelRing& ring, size_t back) {
    // Adding the ring's length first keeps the unsigned subtraction from wrapping: next 0, back 0
    // gives 511.
    return (ring.next + LevelRingSlices - 1 - back) % LevelRingSlices;
}

HeardSlice heardIn(const LevelSlice& slice, uint64_t frame, uint32_t rate) {
    // The caller ensures slice.frame <= frame, or this subtraction would wrap.
    const uint64_t into = std::min<uint64_t>(frame - slice.frame, slice.frames);
    return {true, slice.peak, slice.seconds + static_cast<double>(into) / rate};
}

}  // namespace

void clearLevelRing(LevelRing& ring) {
    ring.next = 0;
    ring.count = 0;
}

void recordLevelSlice(LevelRing& ring, const LevelSlice& slice) {
    // With slices at 0, 256 and 512, recording 256 drops the last two.
    while (ring.count > 0 && ring.slices[indexBack(ring, 0)].frame >= slice.frame) {
        ring.next = indexBack(ring, 0);
        --ring.count;
    }
    ring.slices[ring.next] = slice;
    ring.next = (ring.next + 1) % LevelRingSlices;
    ring.count = std::min(ring.count + 1, LevelRingSlices);
}

HeardSlice heardSliceAt(const LevelRing& ring, uint64_t frame, uint32_t rate) {
    for (size_t back = 0; back < ring.count; ++back) {
        const LevelSlice& slice = ring.slices[indexBack(ring, back)];
        if (slice.frame <= frame) return heardIn(slice, frame, rate);
    }
    if (ring.count == LevelRingSlices) {
        const LevelSlice& oldest = ring.slices[indexBack(ring, ring.count - 1)];
        return {true, oldest.peak, oldest.seconds};
    }
    return {};
}
