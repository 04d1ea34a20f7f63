// decodeImage on arbitrary bytes: PNG, JPEG and TGA data of any shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/decode_image.h"

namespace {

// The TGA decoder's messages: read whole, so a text that is not a proper
// string shows up.
void readMessage(const char* text, const char* caption, bool) {
    volatile size_t length = std::strlen(text) + std::strlen(caption);
    (void)length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few header bytes can declare a picture of gigabytes; keep the blocks
    // the decoders reserve within the fuzzer's memory.
    static const uint32_t limit = setImageByteLimit(8u << 20);
    (void)limit;
    Image* image = decodeImageData(data, uint32_t(size), readMessage);
    if (image) {
        if (image->bitsPerPixel != 32 || image->width < 0 || image->height < 0) std::abort();
        // Touch every pixel so a short block shows up.
        volatile uint32_t sink = 0;
        for (size_t i = 0; i < size_t(image->width) * size_t(image->height); ++i)
            sink = sink ^ image->pixels[i];
        (void)sink;
    }
    freeImage(image);
    return 0;
}
