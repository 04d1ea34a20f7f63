// The three pointer shapes.
#include "window/cursor_handles.h"

#include "res/resources.h"

CursorHandle cursors[cursorCount] = {};

void loadCursors() {
    constexpr int resources[cursorCount] = {CursorArrowResource, CursorPointResource,
                                            CursorPressResource};
    for (int32_t i = 0; i < cursorCount; i++) cursors[i] = platform::loadCursor(resources[i]);
}

void setPointerCursor(int32_t index) {
    if (index < 0 || index >= cursorCount) return;
    platform::setCursor(cursors[index]);
}
