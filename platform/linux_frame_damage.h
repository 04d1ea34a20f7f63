// What changed between two frames: the presenting code sends only the
// changed rectangle to the X server, and nothing when a frame repeats the
// last one shown.
#pragma once

#include <cstdint>

namespace platform {

// A rectangle of pixels, right and bottom exclusive; empty when right <= left.
struct FrameDamage {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
};

// The smallest rectangle holding every pixel in which `next` differs from
// `previous` (both width × height, row after row); the whole frame when there
// is no previous frame.
FrameDamage findFrameDamage(const uint32_t* previous, const uint32_t* next, int32_t width,
                            int32_t height);

}  // namespace platform
