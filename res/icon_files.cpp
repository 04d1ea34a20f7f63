#include "res/icon_files.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool usable(const PictureResource& picture) {
    return picture.pixels && picture.width >= 1 && picture.width <= 256 && picture.height >= 1 &&
           picture.height <= 256;
}

uint32_t rowBytes(int32_t width, int bits) { return (static_cast<uint32_t>(width) * bits + 31) / 32 * 4; }

// The colours of an 8-bit image: index 0 is black (what a transparent pixel
// holds), then the picture's own colours when they are few enough, else a
// cube of 6 levels per channel, each pixel taking the nearest.
struct Palette {
    std::vector<uint32_t> colours;  // 0x00RRGGBB
    std::unordered_map<uint32_t, uint8_t> exact;
    bool cube = false;

    uint8_t indexOf(uint32_t rgb) const {
        if (!cube) return exact.at(rgb);
        const auto level = [&](int shift) { return (((rgb >> shift) & 0xFF) * 5 + 127) / 255; };
        return static_cast<uint8_t>(level(16) * 36 + level(8) * 6 + level(0));
    }
};

// Whether an 8-bit image shows the pixel: it has no alpha, only the mask.
bool shownAt8Bits(uint32_t pixel) { return (pixel >> 24) >= 0x80; }

Palette paletteOf(const PictureResource& picture) {
    Palette palette;
    palette.colours.push_back(0);
    palette.exact[0] = 0;
    for (int32_t i = 0; i < picture.width * picture.height && !palette.cube; i++) {
        const uint32_t rgb = picture.pixels[i] & 0xFFFFFF;
        if (!shownAt8Bits(picture.pixels[i]) || palette.exact.count(rgb)) continue;
        if (palette.colours.size() == 256) {
            palette.cube = true;
            break;
        }
        palette.exact[rgb] = static_cast<uint8_t>(palette.colours.size());
        palette.colours.push_back(rgb);
    }
    if (palette.cube) {
        palette.colours.clear();
        for (uint32_t r = 0; r < 6; r++)
            for (uint32_t g = 0; g < 6; g++)
                for (uint32_t b = 0; b < 6; b++) palette.colours.push_back((r * 51) << 16 | (g * 51) << 8 | b * 51);
    }
    return palette;
}

// One image of an icon or cursor file: a bitmap header whose height counts
// the colour rows and the mask rows, the colour rows bottom-up, then the mask
// rows bottom-up (a set bit is a transparent pixel).
std::vector<uint8_t> imageData(const PictureResource& picture, int bits) {
    const int32_t w = picture.width, h = picture.height;
    const bool indexed = bits == 8;
    const Palette palette = indexed ? paletteOf(picture) : Palette{};
    const auto shown = [&](uint32_t p) { return indexed ? shownAt8Bits(p) : (p >> 24) != 0; };
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(w));
    put32(out, static_cast<uint32_t>(h * 2));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, (rowBytes(w, bits) + rowBytes(w, 1)) * static_cast<uint32_t>(h));
    put32(out, 0);  // resolution
    put32(out, 0);
    put32(out, static_cast<uint32_t>(palette.colours.size()));  // colours used
    put32(out, 0);
    for (uint32_t colour : palette.colours) put32(out, colour);  // blue, green, red, 0
    for (int32_t y = h - 1; y >= 0; y--) {
        const size_t start = out.size();
        for (int32_t x = 0; x < w; x++) {
            const uint32_t p = picture.pixels[y * w + x];
            // Colour under a transparent mask bit is black, so the screen is left as it is.
            if (indexed) {
                out.push_back(shown(p) ? palette.indexOf(p & 0xFFFFFF) : 0);
                continue;
            }
            out.push_back(shown(p) ? static_cast<uint8_t>(p) : 0);
            out.push_back(shown(p) ? static_cast<uint8_t>(p >> 8) : 0);
            out.push_back(shown(p) ? static_cast<uint8_t>(p >> 16) : 0);
            if (bits == 32) out.push_back(static_cast<uint8_t>(p >> 24));
        }
        out.resize(start + rowBytes(w, bits), 0);
    }
    for (int32_t y = h - 1; y >= 0; y--) {
        const size_t start = out.size();
        out.resize(start + rowBytes(w, 1), 0);
        for (int32_t x = 0; x < w; x++)
            if (!shown(picture.pixels[y * w + x])) out[start + x / 8] |= 0x80 >> (x % 8);
    }
    return out;
}

// The file: a directory header, one entry per image, then the images: each
// picture once at each of the `depths` (bits per pixel). `type` 1 is an
// icon, 2 a cursor; a cursor's entry carries its hot spot where an icon's
// carries planes and bit count.
std::vector<uint8_t> iconDirectoryFile(const PictureResource* pictures, size_t count, int type,
                                       std::vector<int> depths) {
    std::vector<uint8_t> out;
    const size_t imageCount = count * depths.size();
    if (count == 0 || imageCount > 0xFFFF) return out;
    std::vector<std::vector<uint8_t>> images;
    std::vector<const PictureResource*> imaged;
    std::vector<int> bitsOf;
    for (size_t i = 0; i < count; i++) {
        if (!usable(pictures[i])) return {};
        for (int bits : depths) {
            images.push_back(imageData(pictures[i], bits));
            imaged.push_back(&pictures[i]);
            bitsOf.push_back(bits);
        }
    }
    put16(out, 0);
    put16(out, static_cast<uint32_t>(type));
    put16(out, static_cast<uint32_t>(imageCount));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(imageCount);
    for (size_t i = 0; i < imageCount; i++) {
        const PictureResource& p = *imaged[i];
        const int bits = bitsOf[i];
        out.push_back(static_cast<uint8_t>(p.width & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<uint8_t>(p.height & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, type == 2 ? static_cast<uint32_t>(p.hotX) : 1);
        put16(out, type == 2 ? static_cast<uint32_t>(p.hotY) : static_cast<uint32_t>(bits));
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

std::vector<uint8_t> encodeCursorFile(const PictureResource& picture) {
    return iconDirectoryFile(&picture, 1, 2, {24});
}

std::vector<uint8_t> encodeIconFile(const PictureResource* pictures, size_t count) {
    return iconDirectoryFile(pictures, count, 1, {32, 8});
}

std::vector<uint8_t> replaceIconImage(const std::vector<uint8_t>& file, size_t index,
                                      const std::vector<uint8_t>& image) {
    const auto read16 = [&](size_t at) { return static_cast<uint32_t>(file[at] | file[at + 1] << 8); };
    const auto read32 = [&](size_t at) { return read16(at) | read16(at + 2) << 16; };
    if (file.size() < 6 || read16(0) != 0 || read16(2) != 1) return {};
    const size_t count = read16(4);
    const size_t directory = 6 + 16 * count;
    if (index >= count || file.size() < directory) return {};
    std::vector<std::vector<uint8_t>> images;
    for (size_t i = 0; i < count; i++) {
        const size_t size = read32(6 + 16 * i + 8), offset = read32(6 + 16 * i + 12);
        if (offset < directory || offset > file.size() || size > file.size() - offset) return {};
        images.emplace_back(i == index ? image
                                       : std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                                              file.begin() + static_cast<std::ptrdiff_t>(offset + size)));
    }
    std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(directory));
    uint32_t offset = static_cast<uint32_t>(directory);
    for (size_t i = 0; i < count; i++) {
        std::vector<uint8_t> field;
        put32(field, static_cast<uint32_t>(images[i].size()));
        put32(field, offset);
        std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(6 + 16 * i + 8));
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& part : images) out.insert(out.end(), part.begin(), part.end());
    return out;
}
