#include "res/resource_tables.h"

// The cursors and the icon are drawn in res/ and listed here once they exist.
const PictureResource pictureResources[] = {{0, 0, 0, 0, 0, nullptr}};
const size_t pictureResourceCount = 0;

// The player opens its packages from files; no archive is embedded.
const RawResource rawResources[] = {{0, nullptr, 0}};
const size_t rawResourceCount = 0;
