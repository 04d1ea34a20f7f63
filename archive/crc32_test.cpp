#include "archive/crc32.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc32, KnownValues) {
    struct Case {
        std::string input;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size()), c.crc)
            << c.input;
    }
}

TEST(Crc32, UpdateInPiecesEqualsWhole) {
    const std::string text = "123456789";
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    uint32_t crc = Crc32Update(0xFFFFFFFFu, p, 4);
    crc = Crc32Update(crc, p + 4, 5);
    EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST(Crc32, TableIsTheBytewiseStepOfTheUpdate) {
    // The cipher takes the table; the update must agree with it byte by byte,
    // over lengths that cross any word or block boundary of the update.
    std::string text;
    for (int i = 0; i < 300; i++) text.push_back(char(i * 7 + 3));
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint32_t* table = Crc32Table();
    uint32_t stepped = 0xFFFFFFFFu;
    for (size_t n = 0; n < text.size(); n++) {
        EXPECT_EQ(Crc32Update(0xFFFFFFFFu, p, n), stepped) << n;
        stepped = table[(stepped ^ p[n]) & 0xFF] ^ (stepped >> 8);
    }
}
