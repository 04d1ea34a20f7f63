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

// Null for a cursor whose resource is missing.
extern CursorHandle cursors[cursorCount];

void loadCursors();

// Shows cursor `index` (0..2); the shape stays until it is set again.
void setPointerCursor(int32_t index);
