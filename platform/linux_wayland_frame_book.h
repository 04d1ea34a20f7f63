// What the Wayland window's two buffers and its surface hold of the frames
// the player hands over, as rectangles: a frame converts into the free
// buffer only what it changed and what that buffer missed while the other
// was shown, and damages only what it changed. No copy of a frame is kept
// and none is compared.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct FrameBook {
    int32_t width = 0;  // of the frames it is kept for
    int32_t height = 0;
    uint32_t conversion = 0;  // how the buffers' pixels are made from a frame's
    bool valid = false;       // false: the next frame is taken whole (nothing shown yet, a new scale or shape)
    FrameRect lacks[2];       // what each buffer lacks of the frame handed over last
    FrameRect unshown;        // what frames that did not go out changed since the last commit
    std::vector<FrameRect> changed;  // the frame's changes, clipped to it
};

// What a frame going out does in its buffer: converts `convert` from the
// frame, and damages `damage` of the surface.
struct FrameWrite {
    std::vector<FrameRect> convert;
    std::vector<FrameRect> damage;
};

// Takes a width × height frame's changes, clipped to it, into
// `book.changed`: the whole frame when the book is not valid, the frame's
// size or `conversion` differs from the last one's, or `changes` says
// whole (also when it names rectangles it does not hold). The buffers then
// lack all of it.
void takeFrame(FrameBook& book, int32_t width, int32_t height, uint32_t conversion, FrameChanges changes);

// Whether the frame taken last shows anything the surface does not: its
// own changes, or those of frames that did not go out.
bool frameShowsNew(const FrameBook& book);

// The frame taken last does not go out: both buffers and the surface lack
// what it changed.
void frameHeldBack(FrameBook& book);

// Buffer `index` was made anew: it holds nothing of the frame.
void bufferMade(FrameBook& book, int index);

// The frame taken last goes out in buffer `index` (0 or 1): fills `write`;
// the buffer then holds the frame, the other lacks what the frame changed.
void writeFrame(FrameBook& book, int index, FrameWrite& write);

}  // namespace platform
