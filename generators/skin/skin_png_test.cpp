/*
 * Round-trips pictures through the PNG writer and the player's decoder, comparing each decoded
 * pixel with a premultiplied copy of its source. The real skin, a tiny hand-made picture, invalid
 * pictures and the file writer are covered in turn.
 */
#include "generators/skin/skin_png.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "image/decode_image.h"
#include "image/image.h"
#include "testkit/scratch_folder.h"

namespace {

// What the player's decoder makes of a straight-alpha pixel: colour
// premultiplied by alpha, truncating.
uint32_t premultiplied(uint32_t p) {
    const uint32_t a = p >> 24;
    // Multiplication and division bind tighter than the shift, so the channel is scaled first and
    // then moved back into place. For 0x80FFFFFF, 255 * 128 / 255 gives 128 and the result is
    // 0x80808080.
    const auto channel = [&](int shift) { return ((p >> shift) & 0xFF) * a / 255 << shift; };
    return a << 24 | channel(16) | channel(8) | channel(0);
}

void expectDecodesTo(const SkinImage& picture, const char* name) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> png = skinPng(picture);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next picture, and
    // the trace tells which one failed.
    ASSERT_FALSE(png.empty());
    Image* decoded = decodeImageData(png.data(), static_cast<uint32_t>(png.size()));
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->width, picture.width);
    ASSERT_EQ(decoded->height, picture.height);
    ASSERT_EQ(decoded->bitsPerPixel, 32);
    // Only the first five differing pixels are reported, so a wholly wrong picture does not flood
    // the log.
    int mismatches = 0;
    for (size_t i = 0; i < picture.pixels.size(); i++)
        if (decoded->pixels[i] != premultiplied(picture.pixels[i]) && mismatches++ < 5)
            ADD_FAILURE() << "pixel " << i << ": " << std::hex << decoded->pixels[i] << " for "
                          << picture.pixels[i];
    freeImage(decoded);
}

TEST(SkinPng, EveryPictureOfTheSkinDecodesInThePlayer) {
    std::array<uint8_t, 2048> font{};
    // Each glyph row becomes 01011010, so the lettering really leaves ink on the skin; an all-zero
    // font would draw none.
    font.fill(0x5A);
    const SkinArt art = makeSkinArt(font.data());
    expectDecodesTo(art.base, "base");
    // The mask is opaque, so its colours, the hit colours among them, come
    // through the decoder exactly.
    expectDecodesTo(art.mask, "mask");
    expectDecodesTo(art.eqLeft, "eqleft");
    expectDecodesTo(art.eqRight, "eqright");
    for (int w = 0; w < widgetCount; w++) expectDecodesTo(art.sprites[w], widgetArt[w].spriteName);
}

TEST(SkinPng, SmallPictureKeepsChannelOrderAndAlpha) {
    // The first pixel has a different value in each channel, so swapped channels show up. The
    // others cover partial alpha, full transparency and a pure colour.
    expectDecodesTo(SkinImage{2, 2, {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFF00FF00}}, "2x2");
}

TEST(SkinPng, EmptyOrInconsistentPictureGivesNoFile) {
    EXPECT_TRUE(skinPng(SkinImage{}).empty());
    // Two by two needs four pixels but only one is given.
    EXPECT_TRUE(skinPng(SkinImage{2, 2, {0xFF000000}}).empty());
}

TEST(SkinPng, WritesTheFileOrLeavesNone) {
    namespace fs = std::filesystem;
    const ScratchFolder scratch("quorrel-png");
    const fs::path folder = scratch.path;
    const SkinImage picture{2, 1, {0xFF102030, 0x80FFFFFF}};

    const fs::path written = folder / "picture.png";
    ASSERT_TRUE(writeSkinPng(written.string().c_str(), picture));
    std::ifstream in(written, std::ios::binary);
    // The default-made second iterator marks the end of the stream, so this reads the whole file.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, skinPng(picture));

    // An empty picture, or a folder that does not exist: false and no file.
    const fs::path empty = folder / "empty.png";
    EXPECT_FALSE(writeSkinPng(empty.string().c_str(), SkinImage{}));
    EXPECT_FALSE(fs::exists(empty));
    const fs::path nowhere = folder / "missing" / "picture.png";
    EXPECT_FALSE(writeSkinPng(nowhere.string().c_str(), picture));
    EXPECT_FALSE(fs::exists(nowhere));
}

}  // namespace
