#include "res/resource_tables.h"

#include "res/cursor_pixels.h"
#include "res/icon.h"

// The cursors with their hot spots (the arrow's tip, the index finger's tip)
// and the icon in each of its sizes, smallest first.
constinit const PictureResource pictureResources[] = {
    {IconResource, 16, 16, 0, 0, icon16Pixels.data()},
    {IconResource, 24, 24, 0, 0, icon24Pixels.data()},
    {IconResource, 32, 32, 0, 0, icon32Pixels.data()},
    {IconResource, 48, 48, 0, 0, icon48Pixels.data()},
    {CursorArrowResource, cursorSize, cursorSize, 8, 3, cursorArrowPixels.data()},
    {CursorPointResource, cursorSize, cursorSize, 13, 3, cursorPointPixels.data()},
    {CursorPressResource, cursorSize, cursorSize, 13, 3, cursorPressPixels.data()},
};
const size_t pictureResourceCount = sizeof pictureResources / sizeof pictureResources[0];

// The player opens its packages from files; no archive is embedded.
const RawResource rawResources[] = {{0, nullptr, 0}};
const size_t rawResourceCount = 0;
