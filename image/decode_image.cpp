#include "image/decode_image.h"

#include <cstring>

#include "image/jpeg_decoder.h"
#include "image/png_decoder.h"
#include "image/tga_decoder.h"
#include "package/package.h"

namespace {

// The first bytes that tell the formats apart, tested in this order: a
// format is recognised when every one of its byte runs is found in the data.
struct ByteRun {
    uint32_t offset;
    uint32_t length;
    uint8_t bytes[8];
};

struct Signature {
    ImageFormat format;
    int runCount;
    ByteRun runs[2];
};

constexpr Signature signatures[] = {
    {ImageFormat::Jpeg, 2, {{0, 4, {0xFF, 0xD8, 0xFF, 0xE0}}, {6, 4, {'J', 'F', 'I', 'F'}}}},
    {ImageFormat::Tga, 1, {{0, 8, {0, 0, 2, 0, 0, 0, 0, 0}}}},
    {ImageFormat::Tga, 1, {{0, 8, {0, 0, 10, 0, 0, 0, 0, 0}}}},
    {ImageFormat::Png, 1, {{0, 4, {0x89, 'P', 'N', 'G'}}}},
};

bool found(const ByteRun& run, const uint8_t* data, uint32_t size) {
    return size >= run.offset + run.length &&
           std::memcmp(data + run.offset, run.bytes, run.length) == 0;
}

}  // namespace

ImageFormat recogniseImageFormat(const uint8_t* data, uint32_t size) {
    if (!data) return ImageFormat::Unknown;
    for (const Signature& signature : signatures) {
        bool all = true;
        for (int i = 0; i < signature.runCount; ++i)
            all = all && found(signature.runs[i], data, size);
        if (all) return signature.format;
    }
    return ImageFormat::Unknown;
}

Image* decodeImage(const PackageFile* file, ShowPictureMessage show) {
    if (!file) return nullptr;
    return decodeImageData(file->getData(), file->size, show);
}

Image* decodeImageData(const uint8_t* data, uint32_t size, ShowPictureMessage show) {
    if (!data) return nullptr;
    const ImageFormat format = recogniseImageFormat(data, size);
    Image* raw = nullptr;
    switch (format) {
    case ImageFormat::Jpeg: raw = decodeJpeg(data, size); break;
    case ImageFormat::Tga: raw = decodeTga(data, size, show); break;
    case ImageFormat::Png: raw = decodePng(data, size); break;
    case ImageFormat::Unknown: return nullptr;
    }
    if (!raw) return nullptr;

    // The conversions work in place on the decoder's picture; only a picture
    // of fewer than 32 bits is copied once, into its 32-bit form.
    if (format == ImageFormat::Png) premultiplyAlpha(raw);
    if (format == ImageFormat::Tga) flipVertical(raw);
    swapRedBlue(raw);
    if (raw->bitsPerPixel == 32) return raw;
    Image* result = expandTo32(raw);
    freeImage(raw);
    return result;
}
