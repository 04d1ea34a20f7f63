/*
 * Tracks by rectangles what two buffers and the surface still miss. Each frame starts with
 * takeFrame; if frameShowsNew then finds something to show, the frame ends in either frameHeldBack
 * or writeFrame. What is missed is kept as one bounding rectangle each, which may cover more than
 * really changed but not less.
 */
#include "platform/linux_wayland_frame_book.h"

#include <algorithm>

namespace platform {

namespace {

FrameRect boundsOf(const std::vector<FrameRect>& rects) {
    FrameRect bounds;
    for (const FrameRect& r : rects) bounds = uniteRects(bounds, r);
    return bounds;
}

// Adds `extra` to `rects` unless it is empty or one of them holds it.
void addUnlessHeld(std::vector<FrameRect>& rects, FrameRect extra) {
    if (extra.empty()) return;
    for (const FrameRect& r : rects)
        if (r.left <= extra.left && r.top <= extra.top && r.right >= extra.right && r.bottom >= extra.bottom) return;
    rects.push_back(extra);
}

}  // namespace

void takeFrame(FrameBook& book, int32_t width, int32_t height, uint32_t conversion, FrameChanges changes) {
    book.changed.clear();
    const bool unknown = changes.count > 0 && !changes.rects;
    if (!book.valid || width != book.width || height != book.height || conversion != book.conversion ||
        changes.whole || unknown) {
        const FrameRect all{0, 0, width, height};
        book.width = width;
        book.height = height;
        book.conversion = conversion;
        book.valid = true;
        book.lacks[0] = book.lacks[1] = all;
        if (!all.empty()) book.changed.push_back(all);
        return;
    }
    for (int32_t i = 0; i < changes.count; i++) {
        const FrameRect r = clipRect(changes.rects[i], width, height);
        if (!r.empty()) book.changed.push_back(r);
    }
}

bool frameShowsNew(const FrameBook& book) { return !book.changed.empty() || !book.unshown.empty(); }

void frameHeldBack(FrameBook& book) {
    const FrameRect bounds = boundsOf(book.changed);
    book.unshown = uniteRects(book.unshown, bounds);
    // A buffer lacking {2,1,4,2} when a change of {3,2,4,3} is held back then lacks {2,1,4,3}.
    for (FrameRect& lack : book.lacks) lack = uniteRects(lack, bounds);
}

// Takes the size from the book, so it belongs after takeFrame and before writeFrame.
void bufferMade(FrameBook& book, int index) { book.lacks[index] = {0, 0, book.width, book.height}; }

void writeFrame(FrameBook& book, int index, FrameWrite& write) {
    write.convert = book.changed;
    // The lack is dropped only when a single changed rectangle covers it; otherwise both are
    // converted, even where they overlap.
    addUnlessHeld(write.convert, book.lacks[index]);
    write.damage = book.changed;
    addUnlessHeld(write.damage, book.unshown);
    book.lacks[index] = {};
    book.lacks[1 - index] = uniteRects(book.lacks[1 - index], boundsOf(book.changed));
    book.unshown = {};
}

}  // namespace platform
