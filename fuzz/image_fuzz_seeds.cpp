// Writes small PNG, JPEG and TGA pictures of every kind the image decoders
// take into the directory given, as seeds for image_fuzz.
#include <cstdio>
#include <string>
#include <vector>

#include "testkit/test_pictures.h"
#include "image/png_encoder.h"

namespace {

// The close comes first in the result, so the file is closed even after a short write; a failed
// close counts as a failure too, as buffered bytes may only be written out then.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_fuzz_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // 960 bytes: 8 for each of the 12 × 10 pixels, more than the deepest layout below takes
    // (16-bit RGB, 6 a pixel).
    const std::vector<uint8_t> noise = noiseBytes(12 * 10 * 8, 1);
    struct PngSeed {
        const char* name;
        PngLayout layout;
    };
    const PngSeed pngs[] = {
        {"rgb", {2, 8, false, {}, {}}},
        {"rgba", {6, 8, false, {}, {}}},
        {"rgba-interlaced", {6, 8, true, {}, {}}},
        {"grey", {0, 8, false, {}, {}}},
        {"grey-2bit", {0, 2, false, {}, {}}},
        {"grey-alpha-16bit", {4, 16, false, {}, {}}},
        {"palette-transparent", {3, 4, false, {0, 0, 0, 255, 0, 0, 0, 255, 0}, {0, 128}}},
        {"rgb-16bit-interlaced", {2, 16, true, {}, {}}},
    };
    bool ok = true;
    // `&=` does not short-circuit, so one failed write still lets the later seeds be written.
    for (const PngSeed& seed : pngs)
        ok &= writeFile(dir + "png-" + seed.name, encodePng(12, 10, noise.data(), seed.layout));
    ok &= writeFile(dir + "jpeg-rgb", encodeJpeg(12, 10, 3, noise));
    ok &= writeFile(dir + "jpeg-progressive", encodeJpeg(12, 10, 3, noise, true));
    ok &= writeFile(dir + "jpeg-grey", encodeJpeg(12, 10, 1, noise));
    // 3 × 2 pixels of 3 bytes take 18 bytes of noise; the 32-bit picture, 2 × 2 pixels of 4 bytes,
    // takes 16.
    ok &= writeFile(dir + "tga-24", makeTga(2, 3, 2, 24, std::vector<uint8_t>(noise.begin(), noise.begin() + 18)));
    ok &= writeFile(dir + "tga-32", makeTga(2, 2, 2, 32, std::vector<uint8_t>(noise.begin(), noise.begin() + 16)));
    // The packets fill 3 × 2 pixels exactly: 0x83 repeats one pixel four times, 0x01 brings two
    // literal pixels.
    ok &= writeFile(dir + "tga-rle-24", makeTga(10, 3, 2, 24, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}));
    ok &= writeFile(dir + "tga-rle-32", makeTga(10, 4, 1, 32, {0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x81, 9, 9, 9, 9}));
    return ok ? 0 : 1;
}
