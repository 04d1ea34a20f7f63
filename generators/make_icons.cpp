// make-icons OUTPUT_DIR SIZE...: draws the program's icon at each size and
// writes it as OUTPUT_DIR/SIZExSIZE/apps/quorrel.png, the layout of the
// desktop's icon theme folders.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "generators/skin/skin_png.h"
#include "res/icon.h"

// Handles the sizes one after another, each parsed, drawn and written before the next is looked
// at. The first bad size or failed write ends the run, and icons already written stay.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; i++) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        SkinImage image;
        // The whole argument must be a number: "48x" stops at the x and leaves pixels empty, which
        // the check below reports. An empty argument gives 0 and an overflowing one the largest
        // long, so the range test rejects both.
        if (*end == '\0' && size > 0 && size <= maxIconSize) {
            image.width = image.height = static_cast<int>(size);
            image.pixels = drawIcon(static_cast<int32_t>(size));
        }
        if (image.pixels.empty()) {
            std::fprintf(stderr, "make-icons: %s is not a size from 1 to %d\n", argv[i], maxIconSize);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        const std::filesystem::path path = dir / "quorrel.png";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (!writeSkinPng(path.c_str(), image)) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
