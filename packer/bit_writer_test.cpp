/*
 * Checks bit order across byte borders, masking of surplus bits, and padding, by comparing whole
 * output bytes.
 */
#include "packer/bit_writer.h"

#include <gtest/gtest.h>

TEST(BitWriter, PacksBitsMostSignificantFirst) {
    BitWriter w;
    PutBits(w, 1, 1);        // 1
    PutBits(w, 0, 2);        // 00
    PutBits(w, 0x1F, 5);     // 11111
    PutBits(w, 0xABC, 12);   // 1010 1011 1100
    PutBits(w, 0x5, 3);      // 101
    EXPECT_EQ(BitCount(w), 23u);
    AlignToByte(w);
    ASSERT_EQ(w.bytes.size(), 3u);
    // The first three writes join as 1 00 11111, which fills this byte exactly.
    EXPECT_EQ(w.bytes[0], 0x9F);
    EXPECT_EQ(w.bytes[1], 0xAB);
    EXPECT_EQ(w.bytes[2], 0xCA);  // 1100 101 + one zero bit of padding
}

TEST(BitWriter, IgnoresBitsAboveCountAndZeroCounts) {
    BitWriter w;
    PutBits(w, 0xFFFFFFFF, 0);
    PutBits(w, 0xFFFFFF00, 4);  // only the low four bits (0000) count
    PutBits(w, 0xFFFFFF, 24);
    EXPECT_EQ(BitCount(w), 28u);
    AlignToByte(w);
    // Four zero bits, 24 ones and four zero bits of padding make 32 bits.
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0x0F, 0xFF, 0xFF, 0xF0}));
}

TEST(BitWriter, AlignOnByteBoundaryAddsNothing) {
    BitWriter w;
    PutBits(w, 0xA5, 8);
    // Nothing is pending here, so padding by 8 - 0 bits would add a spurious zero byte.
    AlignToByte(w);
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0xA5}));
}
