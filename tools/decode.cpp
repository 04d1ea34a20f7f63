#include <cstdio>

#include "image/decode_image.h"
#include "package/package.h"
#include "tools/command_line.h"
#include "tools/image_commands.h"
#include "tools/standard_output.h"

namespace {

// The TGA decoder's messages, which the player shows in message boxes, go to
// standard error, where a console user sees them.
void printPictureMessage(const char* text, const char* caption, bool) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

}  // namespace

int runDecode(int argc, char** argv) {
    if (argc != 3) return commandLineError("decode", argc < 3 ? "too few arguments" : "too many arguments");
    // The same road as the player's: a package file slot, then decodeImage.
    Package folder;
    folder.open(PackageMode::Directory, nullptr);
    if (!folder.file.load(argv[1])) {
        std::fprintf(stderr, "quorrel-tool decode: cannot read %s\n", argv[1]);
        return 1;
    }
    Image* image = decodeImage(&folder.file, printPictureMessage);
    if (!image) {
        std::fprintf(stderr, "quorrel-tool decode: %s is not a picture the player can decode\n",
                     argv[1]);
        return 1;
    }
    const bool written = writePictureFile("decode", argv[2], image);
    StandardOutput out;
    if (written) printOutput(out, "%s: %d x %d\n", argv[2], image->width, image->height);
    freeImage(image);
    return endOutput(out, written ? 0 : 1);
}
