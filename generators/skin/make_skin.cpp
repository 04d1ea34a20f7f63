// make-skin FONT.itf OUTPUT_DIR: renders the skin and writes base.png,
// mask.png, eqleft.png, eqright.png and the eight widget sprites. The font
// supplies the engraved lettering.
#include <cstdio>
#include <string>
#include <vector>

#include "generators/skin/skin_png.h"
#include "generators/skin/skin_render.h"

// Loads the glyphs, renders all the art in memory and then writes one PNG per picture, stopping at
// the first failure with the earlier files left in place. The output folder must already exist,
// since nothing here creates it.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-skin FONT.itf OUTPUT_DIR\n");
        return 2;
    }
    // 256 glyphs of 8 bytes, one byte per row. A shorter file is refused; of a longer one only the
    // first 2048 bytes are used.
    std::vector<uint8_t> font(2048);
    FILE* in = std::fopen(argv[1], "rb");
    const bool fontRead = in && std::fread(font.data(), 1, font.size(), in) == font.size();
    if (in) std::fclose(in);
    if (!fontRead) {
        std::fprintf(stderr, "make-skin: cannot read 2048 bytes of glyphs from %s\n", argv[1]);
        return 1;
    }

    const SkinArt art = makeSkinArt(font.data());
    const std::string dir = argv[2];
    struct Output {
        const char* name;
        const SkinImage* image;
    };
    // The entries point into art, which must outlive this list. Sprite w is paired with name w, so
    // both arrays must keep the WidgetIndex order.
    std::vector<Output> outputs = {{"base.png", &art.base},
                                   {"mask.png", &art.mask},
                                   {"eqleft.png", &art.eqLeft},
                                   {"eqright.png", &art.eqRight}};
    for (int w = 0; w < widgetCount; w++) outputs.push_back({widgetArt[w].spriteName, &art.sprites[w]});
    for (const Output& o : outputs) {
        const std::string path = dir + "/" + o.name;
        if (!writeSkinPng(path.c_str(), *o.image)) {
            std::fprintf(stderr, "make-skin: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
