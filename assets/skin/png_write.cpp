/*
 * Turns a picture of packed 32-bit pixels into a PNG file on disk. writePng checks the picture,
 * unpacks it into a byte buffer with one pointer per row, opens the file and leaves the libpng
 * calls to encode. A failure at any of these steps comes back as false with a message in error.
 */
#include "assets/skin/png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// libpng reports errors by longjmp, so the encoding runs in a function of its
// own that keeps no state of its caller across the jump.
bool encode(png_structp png, png_infop info, FILE* file, int width, int height, png_bytepp rows) {
    // An error in a libpng call below returns here a second time, now with a nonzero value.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writePng(const SkinImage& image, const std::string& path, std::string& error) {
    // The signs are tested first, so that the cast cannot turn a negative width into a huge count.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        error = "empty or inconsistent picture";
        return false;
    }
    std::vector<png_byte> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); i++) {
        const uint32_t p = image.pixels[i];
        // Alpha is the pixel's top byte but comes last in the file: 0x80102030 becomes 10 20 30
        // 80.
        rgba[4 * i + 0] = static_cast<png_byte>(p >> 16);
        rgba[4 * i + 1] = static_cast<png_byte>(p >> 8);
        rgba[4 * i + 2] = static_cast<png_byte>(p);
        rgba[4 * i + 3] = static_cast<png_byte>(p >> 24);
    }
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; y++) rows[y] = &rgba[static_cast<size_t>(y) * image.width * 4];

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encode(png, info, file, image.width, image.height, rows.data());
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose writes out what stdio still buffers, so a full disk may show only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        error = "cannot write " + path;
        std::remove(path.c_str());
    }
    return ok;
}
