// Writes the icon and the three cursors as .ico and .cur files into the
// folder given, for the resource compiler of the Windows build
// (quorrel.rc names them). Runs on the build machine. The icon holds the
// drawn sizes of the resources and the larger ones Windows shows in
// Explorer's big views, drawn from the icon's shapes.
#include <cstdio>
#include <string>
#include <vector>

#include "image/png_encoder.h"
#include "res/icon.h"
#include "res/icon_files.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: nothing to write\n", path.c_str());
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "%s: write failed\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const PictureResource* icon = nullptr;
    const size_t sizes = findPictureResources(IconResource, &icon);
    std::vector<PictureResource> pictures(icon, icon + sizes);
    const int32_t sides[] = {64, 128, 256};
    std::vector<std::vector<uint32_t>> drawn;
    for (int32_t side : sides) drawn.push_back(drawIcon(side));
    for (size_t i = 0; i < drawn.size(); i++)
        pictures.push_back({IconResource, sides[i], sides[i], 0, 0, drawn[i].data()});
    std::vector<uint8_t> iconFile = encodeIconFile(pictures.data(), pictures.size());
    // The large drawn sizes at 32 bits as PNG images, which Windows reads in
    // icon files from Vista on: a fraction of the bitmaps' size.
    for (size_t i = 0; i < drawn.size() && !iconFile.empty(); i++) {
        std::vector<uint8_t> rgba;
        for (uint32_t pixel : drawn[i])
            for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(pixel >> shift));
        const std::vector<uint8_t> png = encodePng(sides[i], sides[i], rgba.data(), PngLayout{});
        const size_t picture = pictures.size() - drawn.size() + i;
        if (!png.empty()) iconFile = replaceIconImage(iconFile, 2 * picture, png);
    }
    bool ok = writeFile(folder + "icon.ico", iconFile);
    const struct {
        int id;
        const char* file;
    } cursors[] = {{CursorArrowResource, "cursor_arrow.cur"},
                   {CursorPointResource, "cursor_point.cur"},
                   {CursorPressResource, "cursor_press.cur"}};
    for (const auto& c : cursors) {
        const PictureResource* picture = nullptr;
        if (findPictureResources(c.id, &picture) != 1) {
            std::fprintf(stderr, "cursor %d: not exactly one picture\n", c.id);
            ok = false;
            continue;
        }
        ok = writeFile(folder + c.file, encodeCursorFile(*picture)) && ok;
    }
    return ok ? 0 : 1;
}
