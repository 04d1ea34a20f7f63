/*
 * Reserves, wraps, releases and converts blocks of pixel memory. The records keep no byte count,
 * so the conversions that walk pixels derive it from the sizes and depth through visitedBytes, and
 * a result of 0 stops them before they touch memory. createImage uses the same arithmetic to size
 * the block, which keeps both ends in agreement as long as nobody edits a record's sizes in
 * between. One module-wide limit, read by createImage and replaced by setImageByteLimit, is the
 * shared state.
 */
#include "image/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Plain global without a lock, so change it while no other thread creates pictures. At this
// default it refuses nothing that pixelBlockSize has not refused already.
uint32_t imageByteLimit = UINT32_MAX;

// Byte count of a width × height picture at `step` bytes per pixel, or -1
// when a size is negative or the count does not fit in 32 bits.
int64_t pixelBlockSize(int32_t width, int32_t height, int32_t step) {
    if (width < 0 || height < 0 || step < 0) return -1;
    // Widened before multiplying, so two sizes below 2^31 and a step of at most 4 stay below 2^64.
    // In 32 bits, 65536 × 16384 × 4 would wrap to 0 and look like an empty picture.
    const uint64_t count = uint64_t(width) * uint64_t(height) * uint64_t(step);
    if (count > UINT32_MAX) return -1;
    return int64_t(count);
}

// Bytes the conversions visit: step × width × height, 0 when that is not a
// positive count or when the picture has no memory.
size_t visitedBytes(const Image* image) {
    if (!image || !image->bytes) return 0;
    const int64_t count =
        pixelBlockSize(image->width, image->height, bytesPerPixel(image->bitsPerPixel));
    return count > 0 ? size_t(count) : 0;
}

}  // namespace

uint32_t setImageByteLimit(uint32_t limit) {
    const uint32_t previous = imageByteLimit;
    imageByteLimit = limit;
    return previous;
}

Image* createImage(int32_t width, int32_t height, int32_t bitsPerPixel) {
    const int64_t count = pixelBlockSize(width, height, bytesPerPixel(bitsPerPixel));
    // The limit is widened to a signed type, so the comparison with the signed count stays exact.
    if (count < 0 || count > int64_t(imageByteLimit)) return nullptr;
    Image* image = new (std::nothrow) Image;
    if (!image) return nullptr;
    // An empty picture still gets a block, so `bytes` is never null.
    image->bytes = static_cast<uint8_t*>(std::calloc(count > 0 ? size_t(count) : 1, 1));
    if (!image->bytes) {
        delete image;
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->bitsPerPixel = bitsPerPixel;
    image->pixels = reinterpret_cast<uint32_t*>(image->bytes);
    return image;
}

Surface* createSurface(int32_t width, int32_t height, int32_t bitsPerPixel, void* buffer) {
    Surface* surface = new (std::nothrow) Surface;
    if (!surface) return nullptr;
    surface->width = width;
    surface->height = height;
    surface->bitsPerPixel = bitsPerPixel;
    surface->bytes = static_cast<uint8_t*>(buffer);
    surface->pixels = static_cast<uint32_t*>(buffer);
    return surface;
}

void freeImage(Image* image) {
    if (!image) return;
    std::free(image->bytes);
    delete image;
}

void freeSurface(Surface* surface) { delete surface; }

void swapRedBlue(Image* image) {
    const size_t count = visitedBytes(image);
    // Computed before the early return, so a null picture needs its own guard here; depth 0 gives
    // step 0.
    const int32_t step = bytesPerPixel(image ? image->bitsPerPixel : 0);
    if (count == 0 || step < 3) return;
    for (uint8_t* p = image->bytes; p < image->bytes + count; p += step) {
        const uint8_t red = p[0];
        p[0] = p[2];
        p[2] = red;
    }
}

void premultiplyAlpha(Image* image) {
    if (!image || image->bitsPerPixel != 32) return;
    const size_t count = visitedBytes(image);
    for (uint8_t* p = image->bytes; p < image->bytes + count; p += 4) {
        const unsigned alpha = p[3];
        // The product is at most 65025 and fits easily: 200 with alpha 100 gives 20000 / 255 = 78.
        // A second call would multiply again, so run it once per picture.
        for (int i = 0; i < 3; ++i) p[i] = uint8_t(p[i] * alpha / 255);
    }
}

Image* expandTo32(const Image* image) {
    if (!image) return nullptr;
    // The byte limit applies to the wider result: under a limit of 12, a 2 × 2 picture at 24 bits
    // fits but its 16-byte expansion returns null.
    Image* result = createImage(image->width, image->height, 32);
    if (!result) return nullptr;
    const size_t count = visitedBytes(image);
    const int32_t step = bytesPerPixel(image->bitsPerPixel);
    if (count == 0 || step < 1) return result;
    uint8_t* out = result->bytes;
    for (const uint8_t* p = image->bytes; p < image->bytes + count; p += step, out += 4) {
        if (step >= 3) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        } else {
            out[0] = out[1] = out[2] = p[0];
        }
        out[3] = step == 4 ? p[3] : 255;
    }
    return result;
}

void flipVertical(Image* image) {
    const size_t count = visitedBytes(image);
    if (count == 0) return;
    // Rows change places pairwise in place: nothing to reserve, so the flip
    // cannot fail.
    const size_t rowSize = count / size_t(image->height);
    // A positive count implies a positive height, so the division above is defined. With three
    // rows, 0 and 2 change places and the middle one stays.
    for (int32_t top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image->bytes + size_t(top) * rowSize,
                         image->bytes + size_t(top + 1) * rowSize,
                         image->bytes + size_t(bottom) * rowSize);
}
