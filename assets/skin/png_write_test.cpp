/*
 * Checks writePng by reading its file back through libpng's simplified API and comparing the
 * bytes, then by giving it pictures and a path that it must refuse.
 */
#include "assets/skin/png_write.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

TEST(WritePng, StoresPixelsAsStraightRgba) {
    // The second pixel tells straight alpha from premultiplied: its colour bytes must stay 0xFF
    // beside an alpha of 0x80.
    const SkinImage image{2, 2, {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFF00FF00}};
    const std::string path = testing::TempDir() + "write_png_test.png";
    std::string error;
    ASSERT_TRUE(writePng(image, path, error)) << error;

    png_image read;
    // The simplified API wants the structure zeroed and its version set before the first call.
    std::memset(&read, 0, sizeof read);
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
    // Set between the two read calls, this chooses the byte order of the output.
    read.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(read.width, 2u);
    ASSERT_EQ(read.height, 2u);
    uint8_t rgba[16];
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgba, 0, nullptr));
    const uint8_t expected[16] = {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x80,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF};
    EXPECT_EQ(0, std::memcmp(rgba, expected, sizeof rgba));
    std::remove(path.c_str());
}

TEST(WritePng, ReportsWhatItCannotWrite) {
    std::string error;
    EXPECT_FALSE(writePng(SkinImage{}, testing::TempDir() + "empty.png", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    const SkinImage image{1, 1, {0xFF000000}};
    EXPECT_FALSE(writePng(image, testing::TempDir() + "no-such-dir/x.png", error));
    EXPECT_FALSE(error.empty());
    // The size promises four pixels, but only one is there.
    const SkinImage inconsistent{2, 2, {0xFF000000}};
    EXPECT_FALSE(writePng(inconsistent, testing::TempDir() + "bad.png", error));
}

}  // namespace
