// The three pointer shapes.
#include "window/cursor_handles.h"

#include "res/resources.h"

void loadCursors(Cursors& cursors) {
    // The order must match CursorIndex, because a position here becomes the index that
    // setPointerCursor takes.
    constexpr int resources[cursorCount] = {CursorArrowResource, CursorPointResource,
                                            CursorPressResource};
    for (int32_t i = 0; i < cursorCount; i++) cursors.handles[i] = platform::loadCursor(resources[i]);
}

void setPointerCursor(const Cursors& cursors, int32_t index) {
    // Checked before the array is read; a bad index keeps the current shape, whereas a null handle
    // is passed on.
    if (index < 0 || index >= cursorCount) return;
    platform::setCursor(cursors.handles[index]);
}
