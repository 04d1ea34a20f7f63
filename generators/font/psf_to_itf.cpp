// psf-to-itf FONT.psf[.gz] OUT.itf: converts an 8-pixel console font into the
// player's font file. Used by the build to make default.itf.
// psf-to-itf --table FONT.psf[.gz] OUT.cpp: writes the same glyphs as the C++
// table res/message_font.h declares, so the Linux layer's own message box
// draws its text with no font file to find.
#include <cstdio>
#include <cstring>

#include "generators/font/psf_file.h"

namespace {

bool writeItf(FILE* out, const ItfGlyphs& glyphs) {
    return std::fwrite(glyphs.data(), 1, glyphs.size(), out) == glyphs.size();
}

bool writeTable(FILE* out, const ItfGlyphs& glyphs, const char* font) {
    bool written = std::fprintf(out, "// Made by psf-to-itf from %s.\n#include \"res/message_font.h\"\n\n", font) > 0;
    written = written && std::fprintf(out, "const MessageFontGlyphs messageFontGlyphs = {") > 0;
    for (size_t i = 0; written && i < glyphs.size(); i++)
        written = std::fprintf(out, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", glyphs[i]) > 0;
    return written && std::fprintf(out, "\n};\n") > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool table = argc == 4 && std::strcmp(argv[1], "--table") == 0;
    if (argc != 3 && !table) {
        std::fprintf(stderr, "usage: psf-to-itf [--table] FONT.psf[.gz] OUT\n");
        return 2;
    }
    const char* font = argv[argc - 2];
    const char* path = argv[argc - 1];
    ItfGlyphs glyphs;
    std::string error;
    if (!readPsfGlyphs(font, glyphs, error)) {
        std::fprintf(stderr, "psf-to-itf: %s: %s\n", font, error.c_str());
        return 1;
    }
    FILE* out = std::fopen(path, table ? "w" : "wb");
    if (!out) {
        std::fprintf(stderr, "psf-to-itf: cannot create %s\n", path);
        return 1;
    }
    const bool written = table ? writeTable(out, glyphs, font) : writeItf(out, glyphs);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "psf-to-itf: cannot write %s\n", path);
        std::remove(path);
        return 1;
    }
    return 0;
}
