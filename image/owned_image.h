// Owners of pictures made by image.h's operations: each frees its picture
// with the operation that goes with the one that made it, when it is reset or
// goes out of scope.
#pragma once

#include <memory>

#include "image/image.h"

struct ImageRelease {
    void operator()(Image* image) const { freeImage(image); }
};
using OwnedImage = std::unique_ptr<Image, ImageRelease>;

// A surface's record only; the pixel buffer stays its creator's.
struct SurfaceRelease {
    void operator()(Surface* surface) const { freeSurface(surface); }
};
using OwnedSurface = std::unique_ptr<Surface, SurfaceRelease>;
