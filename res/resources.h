// The program's embedded resources: pictures (cursors and the window icon,
// 0xAARRGGBB pixels) and raw data blocks, looked up by number.
#pragma once

#include <cstddef>
#include <cstdint>

enum ResourceId {
    IconResource = 110,
    CursorArrowResource = 115,
    CursorPointResource = 121,
    CursorPressResource = 122,
    ArchiveResource = 101,
};

struct PictureResource {
    int id;
    int32_t width;
    int32_t height;
    int32_t hotX;             // hot spot of a cursor; 0 for the icon
    int32_t hotY;
    const uint32_t* pixels;   // width × height, rows top-down
};

struct RawResource {
    int id;
    const uint8_t* data;
    uint32_t size;
};

// Every picture with the given number (an icon has one per size), in table order.
// Returns how many there are and points *first at the first of them.
size_t findPictureResources(int id, const PictureResource** first);

// The raw data block with the given number, or null.
const RawResource* findRawResource(int id);
