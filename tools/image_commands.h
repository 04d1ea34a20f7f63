// The picture and text commands of quorrel-tool, for people who make skins.
// Each takes argv[0] as the command's name and returns the exit status.
#pragma once

#include "image/image.h"

// decode PICTURE OUT.png: the picture as the player sees it once decoded
// (colour premultiplied by alpha for PNG, TGA turned upside down), as a PNG.
int runDecode(int argc, char** argv);

// text FONT TEXT OUT.png: one line drawn with the font file the way the
// banner draws it: white text on an opaque black strip, as a PNG.
int runText(int argc, char** argv);

// Writes a 32-bit picture as an RGBA PNG file; false (with a message on
// standard error naming `command`) on failure.
bool writePictureFile(const char* command, const char* path, const Image* image);
