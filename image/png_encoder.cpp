/*
 * Hands libpng a callback that appends to a vector, so the PNG is built in memory.
 * encodePngFromImage reorders an image's pixels into RGBA bytes and passes them to encodePng,
 * which does the writing. The header must be set before palette and transparency, and those before
 * png_write_info. A libpng error jumps back to the setjmp, and the caller gets an empty vector.
 */
#include "image/png_encoder.h"

#include <png.h>

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given a null flush function, libpng may fall back to its stdio one, which would take the vector
// for a FILE.
void flushNothing(png_structp) {}

size_t rowBytes(int32_t width, const PngLayout& layout) {
    // Channels by colour type. The zeros at 1 and 5 are not PNG types; libpng refuses them in
    // png_set_IHDR.
    static constexpr int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const int perPixel = channels[layout.colorType] * layout.bitDepth;
    // Rounds up to whole bytes: 10 pixels of 2 bits are 20 bits, so 3 bytes.
    return (size_t(width) * perPixel + 7) / 8;
}

}  // namespace

std::vector<uint8_t> encodePng(int32_t width, int32_t height, const uint8_t* rows,
                               const PngLayout& layout) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || layout.colorType < 0 || layout.colorType > 6) return out;
    const size_t stride = rowBytes(width, layout);
    std::vector<png_bytep> rowPointers(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        rowPointers[size_t(y)] = const_cast<png_bytep>(rows + size_t(y) * stride);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.bitDepth,
                 layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(layout.palette.data()),
                     int(layout.palette.size() / 3));
    if (!layout.transparency.empty()) {
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()),
                         nullptr);
        } else {
            // Grey or RGB: the transparent colour as 16-bit samples.
            png_color_16 colour{};
            const auto& t = layout.transparency;
            // Samples are big-endian: bytes 1, 2 give 258.
            auto sample = [&](size_t i) { return png_uint_16(t[i] << 8 | t[i + 1]); };
            if (layout.colorType == PNG_COLOR_TYPE_GRAY && t.size() >= 2) colour.gray = sample(0);
            if (layout.colorType == PNG_COLOR_TYPE_RGB && t.size() >= 6) {
                colour.red = sample(0);
                colour.green = sample(2);
                colour.blue = sample(4);
            }
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    // Takes all rows at once, since Adam7 goes over the picture in several passes.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encodePngFromImage(const Image* image) {
    if (!image || image->bitsPerPixel != 32 || image->width <= 0 || image->height <= 0) return {};
    std::vector<uint8_t> rgba(size_t(image->width) * size_t(image->height) * 4);
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        const uint32_t pixel = image->pixels[i];
        rgba[4 * i + 0] = uint8_t(pixel >> 16);
        rgba[4 * i + 1] = uint8_t(pixel >> 8);
        rgba[4 * i + 2] = uint8_t(pixel);
        rgba[4 * i + 3] = uint8_t(pixel >> 24);
    }
    return encodePng(image->width, image->height, rgba.data(), PngLayout{});
}
