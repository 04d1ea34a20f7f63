/*
 * Runs the code-length builder on fixed, degenerate, deep and random frequency sets, and the
 * canonical code assignment on lengths from the builder or written by hand. Small cases compare
 * exact results. The larger ones check properties instead: lengths within the limit, a full Kraft
 * sum, and codes that are prefix-free.
 */
#include "packer/huffman_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Sum of 2^-length over the used symbols, in units of 2^-15.
uint64_t KraftSum(const std::vector<uint8_t>& lengths) {
    uint64_t sum = 0;
    for (uint8_t len : lengths)
        if (len) sum += uint64_t{1} << (15 - len);
    return sum;
}

}  // namespace

TEST(HuffmanEncoder, OptimalLengthsForSmallAlphabet) {
    const uint32_t freq[5] = {10, 1, 0, 1, 2};
    std::vector<uint8_t> len(5);
    BuildCodeLengths(freq, 5, 15, len.data());
    // The two 1s merge into 2, that joins symbol 4 to make 4, and then symbol 0: depths 3, 3, 2
    // and 1.
    EXPECT_EQ(len, (std::vector<uint8_t>{1, 3, 0, 3, 2}));
    EXPECT_EQ(CodedBits(freq, len.data(), 5), 10u + 3 + 3 + 4);
}

TEST(HuffmanEncoder, EdgeAlphabets) {
    // Starting from 9 shows that unused symbols are overwritten with 0, even when nothing occurs.
    std::vector<uint8_t> len(4, 9);
    const uint32_t none[4] = {0, 0, 0, 0};
    BuildCodeLengths(none, 4, 15, len.data());
    EXPECT_EQ(len, (std::vector<uint8_t>{0, 0, 0, 0}));
    const uint32_t one[4] = {0, 0, 7, 0};
    BuildCodeLengths(one, 4, 15, len.data());
    EXPECT_EQ(len, (std::vector<uint8_t>{0, 0, 1, 0}));
}

TEST(HuffmanEncoder, LimitsLengthsAndKeepsCodeComplete) {
    // Fibonacci frequencies make an unlimited Huffman code as deep as the alphabet.
    for (uint32_t maxLength : {7u, 15u}) {
        std::vector<uint32_t> freq(40);
        uint32_t a = 1, b = 1;
        for (auto& f : freq) {
            f = a;
            const uint32_t c = a + b;
            a = b;
            b = c > 1000000000u ? 1000000000u : c;
        }
        std::vector<uint8_t> len(freq.size());
        BuildCodeLengths(freq.data(), freq.size(), maxLength, len.data());
        for (size_t s = 0; s < len.size(); s++) {
            EXPECT_GE(len[s], 1);
            EXPECT_LE(len[s], maxLength);
        }
        // KraftSum counts in units of 2^-15 whatever the limit, so a complete code gives 32768 for
        // 7 as well as 15.
        EXPECT_EQ(KraftSum(len), 1u << 15) << "max " << maxLength;
        for (size_t s = 1; s < len.size(); s++) EXPECT_LE(len[s], len[s - 1]) << "more frequent got longer code";
    }
}

TEST(HuffmanEncoder, RandomFrequenciesGiveCompletePrefixCodes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; round++) {
        const uint32_t count = 2 + rng() % 300;
        std::vector<uint32_t> freq(count);
        for (auto& f : freq) f = (rng() % 3 == 0) ? 0 : (rng() % 5 == 0 ? rng() % 100000 : rng() % 10);
        // Two used symbols are guaranteed: a lone one gets length 1, which fills just half the
        // code space.
        freq[0] = 1, freq[1] = 1;
        std::vector<uint8_t> len(count);
        BuildCodeLengths(freq.data(), count, 15, len.data());
        EXPECT_EQ(KraftSum(len), 1u << 15);
        std::vector<uint16_t> codes(count);
        BuildCanonicalCodes(len.data(), count, codes.data());
        // No code is a prefix of another.
        for (uint32_t x = 0; x < count; x++)
            for (uint32_t y = 0; y < count; y++) {
                // Equal lengths stay in: the shift below is then 0 and the check becomes plain
                // distinctness.
                if (x == y || !len[x] || !len[y] || len[x] > len[y]) continue;
                EXPECT_NE(codes[y] >> (len[y] - len[x]), codes[x]) << x << " prefixes " << y;
            }
    }
}

TEST(HuffmanEncoder, CanonicalCodesOrderedByLengthThenSymbol) {
    const uint8_t len[6] = {3, 2, 0, 3, 2, 2};
    uint16_t codes[6];
    // Three codes of length 2 take 0 to 2, so length 3 starts at (0 + 3) << 1 = 6.
    BuildCanonicalCodes(len, 6, codes);
    EXPECT_EQ(codes[1], 0b00);
    EXPECT_EQ(codes[4], 0b01);
    EXPECT_EQ(codes[5], 0b10);
    EXPECT_EQ(codes[0], 0b110);
    EXPECT_EQ(codes[3], 0b111);
}
