#include "image/png_decoder.h"

#include <png.h>

#include <cstring>

namespace {

// Asks libpng to turn any picture that is not 8-bit RGB or RGBA into one:
// palette and grey to RGB, transparency chunks to alpha, 16-bit samples to
// 8. Returns whether any transformation was requested.
bool requestEightBitColour(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 8 && (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGBA))
        return false;
    png_set_expand(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    return true;
}

// Deflate turns one byte of its stream into at most 1032 (a 258-byte match in
// two bits), and the stream is part of the data.
constexpr uint64_t MaxDeflateExpansion = 1032;

// Whether the picture's pixel bytes, as stored before any conversion, could
// come out of `size` bytes of PNG data. Checked before the picture is
// reserved, so that a few header bytes cannot claim gigabytes.
bool pixelsFitTheData(png_uint_32 width, png_uint_32 height, int channels, int bitDepth, uint32_t size) {
    const uint64_t rowBytes = (uint64_t(width) * uint64_t(channels) * uint64_t(bitDepth) + 7) / 8;
    const uint64_t limit = uint64_t(size) * MaxDeflateExpansion;
    return rowBytes == 0 || height <= limit / rowBytes;
}

// Where a decode is in its data: the next byte to read, and the data's end.
struct PngReadPosition {
    const uint8_t* next;
    const uint8_t* end;
};

// libpng's read callback over memory, with the decode's PngReadPosition as
// its I/O pointer: copies `length` bytes and advances the position; a
// request past the end of the data is reported through png_error.
void readPngFromMemory(png_structp png, png_bytep destination, png_size_t length) {
    PngReadPosition& read = *static_cast<PngReadPosition*>(png_get_io_ptr(png));
    if (length > png_size_t(read.end - read.next))
        png_error(png, "PNG data ends early");
    std::memcpy(destination, read.next, length);
    read.next += length;
}

}  // namespace

Image* decodePng(const uint8_t* data, uint32_t size) {
    // The decode's own read position: decodes in other threads have theirs.
    PngReadPosition read{data, data + size};
    // volatile: the record is set between setjmp and a possible longjmp.
    Image* volatile image = nullptr;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    if (!info || !endInfo) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return nullptr;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &endInfo);
        return image;
    }
    png_set_read_fn(png, &read, readPngFromMemory);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!pixelsFitTheData(width, height, png_get_channels(png, info), png_get_bit_depth(png, info), size))
        png_error(png, "PNG picture larger than its data can hold");
    int passes = 1;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        passes = png_set_interlace_handling(png);
    int channels = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    if (requestEightBitColour(png, info)) {
        png_read_update_info(png, info);
        channels = png_get_channels(png, info);
        if (channels != 3 && channels != 4) png_error(png, "PNG colour type not converted");
    }
    if (width > INT32_MAX || height > INT32_MAX) png_error(png, "PNG picture too large");
    image = createImage(int32_t(width), int32_t(height), channels * 8);
    if (!image) png_error(png, "PNG picture too large");

    const size_t rowSize = size_t(width) * size_t(channels);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 row = 0; row < height; ++row) {
            png_bytep rowPointer = image->bytes + row * rowSize;
            png_read_rows(png, &rowPointer, nullptr, 1);
        }
    png_read_end(png, endInfo);
    png_destroy_read_struct(&png, &info, &endInfo);
    return image;
}
