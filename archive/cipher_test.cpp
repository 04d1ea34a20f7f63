#include "archive/cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

TEST(Cipher, DecipherUndoesEncipherAcrossChainedBlocks) {
    for (const char* password : {"a", "0123456789abcdef", "0123456789abcdefg", "Tr4ck3r#Nite"}) {
        CipherState enc, dec;
        PrepareKeys(&enc, password);
        PrepareKeys(&dec, password);
        uint8_t data[64], copy[64];
        for (int i = 0; i < 64; i++) data[i] = uint8_t(i * 7);
        std::memcpy(copy, data, 64);
        for (int i = 0; i < 64; i += 16) EncipherBlock(&enc, data + i);
        EXPECT_NE(std::memcmp(data, copy, 64), 0) << password;
        // Equal plaintext blocks encipher differently: the keys move on.
        for (int i = 0; i < 64; i += 16) DecipherBlock(&dec, data + i);
        EXPECT_EQ(std::memcmp(data, copy, 64), 0) << password;
    }
}

TEST(Cipher, KeySetUpDependsOnEveryCharacterAndKeepsAPermutation) {
    // 1 character (paired with the terminating zero), 16 (one block), 17 (two
    // blocks, the second with fifteen zeros).
    const std::string passwords[] = {"x", "y", "abcdefghijklmnop", "abcdefghijklmnoq", "abcdefghijklmnopq",
                                     "abcdefghijklmnopr"};
    CipherState states[6];
    for (int i = 0; i < 6; i++) PrepareKeys(&states[i], passwords[i].c_str());
    for (int i = 0; i < 6; i++) {
        uint8_t sorted[256];
        std::memcpy(sorted, states[i].substitution, 256);
        std::sort(sorted, sorted + 256);
        for (int b = 0; b < 256; b++) ASSERT_EQ(sorted[b], b) << passwords[i];
        for (int j = 0; j < i; j++)
            EXPECT_NE(std::memcmp(states[i].keys, states[j].keys, 16), 0) << passwords[i] << " / " << passwords[j];
    }
    // The set-up is repeatable.
    CipherState again;
    PrepareKeys(&again, "abcdefghijklmnopq");
    EXPECT_EQ(std::memcmp(again.keys, states[4].keys, 16), 0);
    EXPECT_EQ(std::memcmp(again.substitution, states[4].substitution, 256), 0);
}

// Many blocks at once (a wide path on processors that have one) give what
// block after block gives: the counts cover no group, one group, groups and a
// rest, and groups after a rest.
TEST(Cipher, DecipherBlocksMatchesBlockAfterBlock) {
    constexpr size_t MaxBlocks = 70;
    uint8_t plain[16 * MaxBlocks];
    for (size_t i = 0; i < sizeof plain; i++) plain[i] = uint8_t(i * 131 + (i >> 5));
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{15}, size_t{16}, size_t{17}, size_t{33}, MaxBlocks}) {
        CipherState enc, one, many;
        PrepareKeys(&enc, "Tr4ck3r#Nite");
        one = many = enc;
        uint8_t data[sizeof plain];
        std::memcpy(data, plain, sizeof data);
        for (size_t n = 0; n < count; n++) EncipherBlock(&enc, data + 16 * n);
        uint8_t byBlock[sizeof plain];
        std::memcpy(byBlock, data, sizeof data);
        for (size_t n = 0; n < count; n++) DecipherBlock(&one, byBlock + 16 * n);
        // Two calls: the keys carry over from the first to the second.
        const size_t first = count / 3;
        DecipherBlocks(&many, data, first);
        DecipherBlocks(&many, data + 16 * first, count - first);
        EXPECT_EQ(std::memcmp(data, byBlock, 16 * count), 0) << count;
        EXPECT_EQ(std::memcmp(data, plain, 16 * count), 0) << count;
        EXPECT_EQ(std::memcmp(many.keys, one.keys, sizeof one.keys), 0) << count;
        // Nothing past the blocks is touched.
        EXPECT_EQ(std::memcmp(data + 16 * count, plain + 16 * count, sizeof data - 16 * count), 0) << count;
    }
}
