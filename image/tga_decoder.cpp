#include "image/tga_decoder.h"

#include <cstring>


namespace {

// Header bytes 0 to 11 of the two accepted types: no ID field, no colour
// map, origin (0, 0).
constexpr uint8_t uncompressedTemplate[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t rleTemplate[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The rest of the header, counted from offset 12: width, height, depth and
// the image descriptor, which is skipped.
constexpr uint32_t infoSize = 6;

Image* fail(ShowPictureMessage show, const char* text, const char* caption = "ERROR") {
    if (show) show(text, caption, std::strcmp(caption, "ERROR") == 0);
    return nullptr;
}

Image* failShortData(ShowPictureMessage show) {
    return fail(show, "TGALoader: Pixel data ends before the picture is complete");
}

struct TgaInfo {
    int32_t width;
    int32_t height;
    int32_t depth;
    uint32_t pixelSize;   // bytes of one stored pixel
    uint64_t pixelCount;  // width × height
};

// Reads and checks width, height and depth (the common start of both paths).
bool readInfo(const uint8_t* data, uint32_t size, TgaInfo* info, ShowPictureMessage show) {
    if (size < infoSize) {
        fail(show, "TGALoader: Invalid texture information");
        return false;
    }
    info->width = data[0] | data[1] << 8;
    info->height = data[2] | data[3] << 8;
    info->depth = data[4];
    if (info->width == 0 || info->height == 0 || (info->depth != 24 && info->depth != 32)) {
        fail(show, "TGALoader: Invalid texture information");
        return false;
    }
    info->pixelSize = uint32_t(info->depth) / 8;
    info->pixelCount = uint64_t(info->width) * uint64_t(info->height);
    return true;
}

Image* reservePixels(const TgaInfo& info, ShowPictureMessage show) {
    Image* image = createImage(info.width, info.height, info.depth);
    if (!image) fail(show, "TGALoader: Could not allocate memory for image");
    return image;
}

// Stores one file pixel (blue, green, red, alpha) as red, green, blue, alpha.
void storePixel(uint8_t* out, const uint8_t* stored, uint32_t pixelSize) {
    out[0] = stored[2];
    out[1] = stored[1];
    out[2] = stored[0];
    if (pixelSize == 4) out[3] = stored[3];
}

}  // namespace

Image* decodeTga(const uint8_t* data, uint32_t size, ShowPictureMessage show) {
    if (!data) return nullptr;
    if (size >= sizeof uncompressedTemplate) {
        if (std::memcmp(data, uncompressedTemplate, sizeof uncompressedTemplate) == 0)
            return decodeTgaUncompressed(data + 12, size - 12, show);
        if (std::memcmp(data, rleTemplate, sizeof rleTemplate) == 0)
            return decodeTgaRle(data + 12, size - 12, show);
    }
    return fail(show, "TGALoader: TGA file be type 2 or type 10 ", "Invalid Image");
}

Image* decodeTgaUncompressed(const uint8_t* data, uint32_t size, ShowPictureMessage show) {
    TgaInfo info;
    if (!readInfo(data, size, &info, show)) return nullptr;
    const uint64_t count = info.pixelCount * info.pixelSize;
    if (count > size - infoSize) return failShortData(show);
    Image* image = reservePixels(info, show);
    if (!image) return nullptr;
    const uint8_t* in = data + infoSize;
    for (uint8_t* out = image->bytes; out < image->bytes + count; out += info.pixelSize) {
        storePixel(out, in, info.pixelSize);
        in += info.pixelSize;
    }
    return image;
}

Image* decodeTgaRle(const uint8_t* data, uint32_t size, ShowPictureMessage show) {
    TgaInfo info;
    if (!readInfo(data, size, &info, show)) return nullptr;
    // Every packet stands for at most 128 pixels and takes at least a header
    // byte and one stored pixel: refuse data too short to hold the packets
    // before reserving the block the header asks for.
    const uint64_t fewestPackets = (info.pixelCount + 127) / 128;
    if (fewestPackets * (1 + info.pixelSize) > size - infoSize) return failShortData(show);
    Image* image = reservePixels(info, show);
    if (!image) return nullptr;

    const uint8_t* in = data + infoSize;
    const uint8_t* end = data + size;
    uint8_t* out = image->bytes;
    uint64_t stored = 0;
    while (stored < info.pixelCount) {
        if (in == end) {
            freeImage(image);
            return failShortData(show);
        }
        const uint8_t header = *in++;
        const bool run = header >= 128;
        const uint32_t length = run ? header - 127u : header + 1u;
        const uint64_t bytesNeeded = uint64_t(run ? 1 : length) * info.pixelSize;
        if (bytesNeeded > uint64_t(end - in)) {
            freeImage(image);
            return failShortData(show);
        }
        for (uint32_t i = 0; i < length; ++i) {
            if (stored == info.pixelCount) {
                freeImage(image);
                return fail(show, "TGALoader: Too many pixels read");
            }
            storePixel(out, in, info.pixelSize);
            out += info.pixelSize;
            ++stored;
            if (!run) in += info.pixelSize;
        }
        if (run) in += info.pixelSize;
    }
    return image;
}
