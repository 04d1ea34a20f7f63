/*
 * Runs the decode and text commands on small files made on the spot and checks the pictures they
 * write, pixel by pixel, and the statuses they return. The fixture keeps inputs and outputs in a
 * scratch folder, calls the commands as functions with a built argv, and reads the resulting PNG
 * files back through the project's own decoder. The inputs are tiny so that the expected bytes can
 * be worked out by hand.
 */
#include "tools/image_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/png_decoder.h"
#include "testkit/test_pictures.h"
#include "testkit/scratch_folder.h"
#include "image/png_encoder.h"

namespace {

class ImageCommands : public ::testing::Test {
protected:
    std::string path(const char* name) const { return scratch_.file(name); }

    void writeFile(const char* name, const std::vector<uint8_t>& bytes) const { scratch_.write(name, bytes); }

    // Runs a command with its arguments; argv[0] is the command's name.
    static int run(int (*command)(int, char**), std::vector<std::string> args) {
        // The pointers lead into args, this function's own copy, which outlives the call.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        return command(int(argv.size()), argv.data());
    }

    // The RGBA bytes of a PNG file the command wrote.
    std::vector<uint8_t> readPng(const char* name, int32_t* width, int32_t* height) const {
        std::ifstream in(path(name), std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Image* image = decodePng(file.data(), uint32_t(file.size()));
        // An undecodable or missing file gives an empty vector and leaves width and height alone,
        // so the comparison in the test fails instead of the read.
        if (!image) return {};
        *width = image->width;
        *height = image->height;
        // The pixels are copied out before the image is freed.
        std::vector<uint8_t> out = pixelBytes(image);
        freeImage(image);
        return out;
    }

    ScratchFolder scratch_{"quorrel-image"};
};

TEST_F(ImageCommands, DecodeWritesThePictureAsThePlayerSeesIt) {
    // Two pixels, one half transparent and one opaque. Decoding multiplies colour by alpha: 200 *
    // 128 / 255 is about 100, and 100 and 50 become 50 and 25, while alpha 255 leaves the second
    // pixel unchanged.
    const std::vector<uint8_t> rgba = {200, 100, 50, 128, 10, 20, 30, 255};
    writeFile("in.png", encodePng(2, 1, rgba.data(), PngLayout{}));
    // A TGA stored bottom row first.
    writeFile("in.tga", makeTga(2, 1, 2, 24, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(run(runDecode, {"decode", path("in.png"), path("png.png")}), 0);
    EXPECT_EQ(run(runDecode, {"decode", path("in.tga"), path("tga.png")}), 0);
    int32_t width = 0, height = 0;
    EXPECT_EQ(readPng("png.png", &width, &height), (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
    EXPECT_EQ(width, 2);
    // The file holds blue, green, red for each pixel, with the bottom row first. Its second pixel
    // 4, 5, 6 therefore comes out on top as 6, 5, 4, with an opaque alpha added.
    EXPECT_EQ(readPng("tga.png", &width, &height), (std::vector<uint8_t>{6, 5, 4, 255, 3, 2, 1, 255}));
    EXPECT_EQ(height, 2);
}

TEST_F(ImageCommands, TextDrawsTheLineLikeTheBanner) {
    // Glyph 'A' has its left column inked; every other glyph is empty.
    std::vector<uint8_t> font(2048, 0);
    // A glyph takes 8 bytes, one for each row, so 'A' (65) fills bytes 520 to 527. The highest bit
    // is the leftmost pixel.
    for (int r = 0; r < 8; ++r) font[8 * 'A' + r] = 0x80;
    writeFile("font.itf", font);
    EXPECT_EQ(run(runText, {"text", path("font.itf"), "A A", path("out.png")}), 0);
    int32_t width = 0, height = 0;
    const std::vector<uint8_t> pixels = readPng("out.png", &width, &height);
    // Three characters of 8 pixels each. The size is asserted, not just expected, because the loop
    // below indexes the pixels by it.
    ASSERT_EQ(width, 24);
    ASSERT_EQ(height, 8);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The two letters begin at x = 0 and x = 16, and the space between them stays black.
            const uint8_t level = (x == 0 || x == 16) ? 255 : 0;
            const size_t at = size_t(y * width + x) * 4;
            ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + long(at), pixels.begin() + long(at) + 4),
                      (std::vector<uint8_t>{level, level, level, 255}))
                << x << ", " << y;
        }
}

TEST_F(ImageCommands, FailuresGiveANonZeroStatus) {
    writeFile("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    writeFile("font.itf", std::vector<uint8_t>(2048, 0xFF));
    struct Case {
        const char* name;
        int (*command)(int, char**);
        std::vector<std::string> args;
        int status;
    };
    // Status 2 stands for a wrong number of arguments, 1 for a command that began its work and
    // failed.
    const Case cases[] = {
        {"decode without output", runDecode, {"decode", path("notes.txt")}, 2},
        {"decode of a missing file", runDecode, {"decode", path("missing.png"), path("out.png")}, 1},
        {"decode of text", runDecode, {"decode", path("notes.txt"), path("out.png")}, 1},
        {"text without output", runText, {"text", path("font.itf"), "x"}, 2},
        {"text with a missing font", runText, {"text", path("missing.itf"), "x", path("out.png")}, 1},
        {"empty text", runText, {"text", path("font.itf"), "", path("out.png")}, 1},
        {"unwritable output", runText, {"text", path("font.itf"), "x", path("no/such/dir.png")}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.command, c.args), c.status) << c.name;
    // The failing cases that name out.png must not leave even a partial file there.
    EXPECT_FALSE(std::filesystem::exists(path("out.png")));
}

}  // namespace
