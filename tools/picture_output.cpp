/*
 * Encodes a picture as PNG and writes it to a path, reporting failure on standard error and as
 * false.
 */
#include <cstdio>
#include <vector>

#include "tools/image_commands.h"
#include "base/file_names.h"
#include "image/png_encoder.h"

bool writePictureFile(const char* command, const char* path, const Image* image) {
    const std::vector<uint8_t> png = encodePngFromImage(image);
    if (png.empty()) {
        std::fprintf(stderr, "quorrel-tool %s: cannot encode an empty picture\n", command);
        return false;
    }
    FILE* file = openFile(path, "wb");
    bool ok = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "quorrel-tool %s: cannot write %s\n", command, path);
    return ok;
}
