// The three pointer shapes, made from the program's picture resources.
#pragma once

#include <cstdint>

#include "platform/platform.h"

enum CursorIndex : int32_t {
    ArrowCursor = 0,   // resource 115
    PointCursor = 1,   // resource 121, pointing hand
    PressCursor = 2,   // resource 122, pressing hand
};
constexpr int32_t cursorCount = 3;

// The loaded shapes, by CursorIndex; null for a cursor whose resource is missing.
struct Cursors {
    CursorHandle handles[cursorCount] = {};
};

void loadCursors(Cursors& cursors);

// Shows cursor `index` (0..2); the shape stays until it is set again.
void setPointerCursor(const Cursors& cursors, int32_t index);
