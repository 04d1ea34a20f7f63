// psf-to-itf FONT.psf[.gz] OUT.itf: converts an 8-pixel console font into the
// player's font file. Used by the build to make default.itf.
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "generators/font/psf_font.h"

// Reads the whole font into memory, parses it, converts its glyphs and only then opens the output,
// so an unreadable or rejected font leaves an existing output file untouched. The two conversion
// steps share one error string, and the second runs only if the first succeeds.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: psf-to-itf FONT.psf[.gz] OUT.itf\n");
        return 2;
    }
    gzFile in = gzopen(argv[1], "rb");  // reads plain files as they are
    if (!in) {
        std::fprintf(stderr, "psf-to-itf: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    // The loop ends on 0 at the end of the data and on a negative value for an error; only the
    // sign tells them apart.
    const bool readFailed = n < 0;
    gzclose(in);
    if (readFailed) {
        std::fprintf(stderr, "psf-to-itf: cannot read %s\n", argv[1]);
        return 1;
    }

    PsfFont font;
    ItfGlyphs glyphs;
    std::string error;
    if (!parsePsf1(data.data(), data.size(), font, error) || !makeItfGlyphs(font, glyphs, error)) {
        std::fprintf(stderr, "psf-to-itf: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "psf-to-itf: cannot create %s\n", argv[2]);
        return 1;
    }
    const bool written = std::fwrite(glyphs.data(), 1, glyphs.size(), out) == glyphs.size();
    // fclose stands first so that it runs even after a short write; it also flushes, so a full
    // disk may show only here.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "psf-to-itf: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
