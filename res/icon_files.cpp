#include "res/icon_files.h"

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

// One image of an icon or cursor file: a bitmap header whose height counts
// the colour rows and the mask rows, the colour rows bottom-up, then the mask
// rows bottom-up (a set bit is a transparent pixel).
std::vector<uint8_t> imageData(const PictureResource& picture, int bits) {
    const int32_t w = picture.width, h = picture.height;
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(w));
    put32(out, static_cast<uint32_t>(h * 2));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, (rowBytes(w, bits) + rowBytes(w, 1)) * static_cast<uint32_t>(h));
    for (int i = 0; i < 4; i++) put32(out, 0);  // resolution, palette
    for (int32_t y = h - 1; y >= 0; y--) {
        const size_t start = out.size();
        for (int32_t x = 0; x < w; x++) {
            const uint32_t p = picture.pixels[y * w + x];
            const bool shown = (p >> 24) != 0;
            // Colour under a transparent mask bit is black, so the screen is left as it is.
            out.push_back(shown ? static_cast<uint8_t>(p) : 0);
            out.push_back(shown ? static_cast<uint8_t>(p >> 8) : 0);
            out.push_back(shown ? static_cast<uint8_t>(p >> 16) : 0);
            if (bits == 32) out.push_back(static_cast<uint8_t>(p >> 24));
        }
        out.resize(start + rowBytes(w, bits), 0);
    }
    for (int32_t y = h - 1; y >= 0; y--) {
        const size_t start = out.size();
        out.resize(start + rowBytes(w, 1), 0);
        for (int32_t x = 0; x < w; x++)
            if ((picture.pixels[y * w + x] >> 24) == 0) out[start + x / 8] |= 0x80 >> (x % 8);
    }
    return out;
}

// The file: a directory header, one entry per image, then the images.
// `type` 1 is an icon, 2 a cursor; a cursor's entry carries its hot spot
// where an icon's carries planes and bit count.
std::vector<uint8_t> iconDirectoryFile(const PictureResource* pictures, size_t count, int type,
                                       int bits) {
    std::vector<uint8_t> out;
    if (count == 0 || count > 0xFFFF) return out;
    std::vector<std::vector<uint8_t>> images;
    for (size_t i = 0; i < count; i++) {
        if (!usable(pictures[i])) return {};
        images.push_back(imageData(pictures[i], bits));
    }
    put16(out, 0);
    put16(out, static_cast<uint32_t>(type));
    put16(out, static_cast<uint32_t>(count));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; i++) {
        const PictureResource& p = pictures[i];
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
    return iconDirectoryFile(&picture, 1, 2, 24);
}

std::vector<uint8_t> encodeIconFile(const PictureResource* pictures, size_t count) {
    return iconDirectoryFile(pictures, count, 1, 32);
}
