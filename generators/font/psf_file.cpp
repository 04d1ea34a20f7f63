/*
 * Collects the whole decompressed file in memory before parsing it, then converts the parsed font
 * to glyphs.
 */
#include "generators/font/psf_file.h"

#include <zlib.h>

#include <vector>

bool readPsfGlyphs(const char* path, ItfGlyphs& glyphs, std::string& error) {
    gzFile in = gzopen(path, "rb");  // reads plain files as they are
    if (!in) {
        error = "cannot open it";
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    // gzread gives 0 at the end and a negative value on failure.
    const bool readFailed = n < 0;
    gzclose(in);
    if (readFailed) {
        error = "cannot read it";
        return false;
    }
    PsfFont font;
    // A parse failure skips the conversion, so its reason stays in `error`.
    return parsePsf1(data.data(), data.size(), font, error) && makeItfGlyphs(font, glyphs, error);
}
