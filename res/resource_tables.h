// The tables behind the resource lookup, filled by the picture sources of res/.
// Pictures with the same number stand next to each other.
#pragma once

#include "res/resources.h"

extern const PictureResource pictureResources[];
extern const size_t pictureResourceCount;
extern const RawResource rawResources[];
extern const size_t rawResourceCount;
