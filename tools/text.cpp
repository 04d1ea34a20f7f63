/*
 * Draws a text with the glyphs of a font file, writes it as a picture and prints the picture's
 * name and size.
 */
#include <cstdio>

#include "image/bitmap_font.h"
#include "image/text_strip.h"
#include "package/package.h"
#include "tools/command_line.h"
#include "tools/image_commands.h"
#include "tools/standard_output.h"

int runText(int argc, char** argv) {
    if (argc != 4) return commandLineError("text", argc < 4 ? "too few arguments" : "too many arguments");
    Package folder;
    folder.open(PackageMode::Directory, nullptr);
    BitmapFont font;
    if (!folder.file.load(argv[1]) || !font.load(&folder.file)) {
        std::fprintf(stderr, "quorrel-tool text: cannot read the font %s\n", argv[1]);
        return 1;
    }
    // A short font only earns a warning; the command goes on to draw with it.
    if (folder.file.size < sizeof font.glyphs)
        std::fprintf(stderr, "quorrel-tool text: %s has %u of 2048 glyph bytes; the rest are empty\n",
                     argv[1], folder.file.size);
    Image* strip = makeTextStrip(&font, argv[2], 0xFFFFFFFF);
    // A null strip skips the write, so `written` also guarantees the strip whose size is printed
    // next.
    const bool written = strip && writePictureFile("text", argv[3], strip);
    StandardOutput out;
    if (written) printOutput(out, "%s: %d x %d\n", argv[3], strip->width, strip->height);
    freeImage(strip);
    // Even with the picture written, the status becomes 1 when its size could not be printed.
    return endOutput(out, written ? 0 : 1);
}
