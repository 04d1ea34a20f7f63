// Reading a console font file (PSF1, plain or gzip-compressed) into the
// player's 8 × 8 glyphs, for both forms psf-to-itf writes them in.
#pragma once

#include <string>

#include "generators/font/psf_font.h"

// On failure returns false with the reason in `error` (the file's name not
// included).
bool readPsfGlyphs(const char* path, ItfGlyphs& glyphs, std::string& error);
