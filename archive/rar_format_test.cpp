#include "archive/rar_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Canonical codes for the given lengths: shorter codes first, and within one
// length by symbol value. Returned left-aligned in 16 bits.
std::vector<uint32_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> codes(lengths.size(), 0);
    uint32_t code = 0;
    for (uint32_t length = 1; length <= 15; length++) {
        for (size_t s = 0; s < lengths.size(); s++)
            if (lengths[s] == length) codes[s] = (code++) << (16 - length);
        code <<= 1;
    }
    return codes;
}

std::vector<uint8_t> lengthsOf(std::initializer_list<std::pair<int, uint8_t>> runs) {
    std::vector<uint8_t> lengths;
    for (auto [count, length] : runs) lengths.insert(lengths.end(), count, length);
    return lengths;
}

}  // namespace

TEST(RarDecodeTable, EveryCodeDecodesToItsSymbol) {
    const std::vector<std::vector<uint8_t>> sets = {
        {2, 1, 3, 3},
        {0, 1, 0, 1},
        lengthsOf({{256, 8}}),
        // 2 + 4 + ... : a deep code that reaches length 15.
        lengthsOf({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9},
                   {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {2, 15}}),
        // A full main alphabet: 256 literals of length 9 and the rest of length 9 or 10.
        lengthsOf({{256, 9}, {42, 9}}),
    };
    for (const auto& lengths : sets) {
        rar::DecodeTable table;
        rar::BuildDecodeTable(lengths.data(), &table, lengths.size());
        const std::vector<uint32_t> codes = canonicalCodes(lengths);
        for (size_t s = 0; s < lengths.size(); s++) {
            if (lengths[s] == 0) continue;
            // Whatever follows the code must not matter.
            for (uint32_t tail : {0u, 0xFFFFu}) {
                const uint32_t bits = codes[s] | (tail >> lengths[s]);
                uint32_t codeLength = 0;
                EXPECT_EQ(rar::DecodeSymbol(table, bits, &codeLength), s)
                    << "set of " << lengths.size() << " symbol " << s;
                EXPECT_EQ(codeLength, lengths[s]);
            }
        }
    }
}

TEST(RarDecodeTable, LengthsAreTakenModulo16) {
    const std::vector<uint8_t> lengths = {0x12, 0x11, 0x13, 0x03};
    rar::DecodeTable table;
    rar::BuildDecodeTable(lengths.data(), &table, lengths.size());
    uint32_t codeLength = 0;
    EXPECT_EQ(rar::DecodeSymbol(table, 0x0000, &codeLength), 1u);
    EXPECT_EQ(codeLength, 1u);
    EXPECT_EQ(rar::DecodeSymbol(table, 0xE000, &codeLength), 3u);
    EXPECT_EQ(codeLength, 3u);
}

TEST(RarDecodeTable, BitsOutsideAnIncompleteCodeYieldTheFirstSymbol) {
    // Only symbol 2 has a code ("0"); any input starting with 1 falls outside.
    const std::vector<uint8_t> lengths = {0, 0, 1};
    rar::DecodeTable table;
    rar::BuildDecodeTable(lengths.data(), &table, lengths.size());
    uint32_t codeLength = 0;
    EXPECT_EQ(rar::DecodeSymbol(table, 0x1234, &codeLength), 2u);
    EXPECT_EQ(codeLength, 1u);
    EXPECT_EQ(rar::DecodeSymbol(table, 0xC000, &codeLength), 2u);
    EXPECT_EQ(codeLength, 15u);
    EXPECT_LT(rar::DecodeSymbol(table, 0xFFFF, &codeLength), 3u);
}

TEST(RarDecodeTable, OverfullCodeStaysInsideTheAlphabet) {
    // More codes than a prefix code allows: decoding must still pick a symbol of
    // the alphabet for every input.
    const std::vector<uint8_t> lengths(rar::MainAlphabet, 1);
    rar::DecodeTable table;
    rar::BuildDecodeTable(lengths.data(), &table, lengths.size());
    for (uint32_t bits = 0; bits <= 0xFFFF; bits += 0x0101) {
        uint32_t codeLength = 0;
        EXPECT_LT(rar::DecodeSymbol(table, bits, &codeLength), rar::MainAlphabet);
        EXPECT_GE(codeLength, 1u);
        EXPECT_LE(codeLength, 15u);
    }
}

TEST(RarFormat, SlotTablesAreConsistent) {
    // Each base is the previous base plus the span of the previous slot's extra bits.
    for (size_t i = 1; i < rar::LengthBases.size(); i++)
        EXPECT_EQ(rar::LengthBases[i], rar::LengthBases[i - 1] + (1u << rar::LengthBits[i - 1])) << i;
    for (size_t i = 1; i < rar::DistanceBases.size(); i++)
        EXPECT_EQ(rar::DistanceBases[i], rar::DistanceBases[i - 1] + (1u << rar::DistanceBits[i - 1]))
            << i;
    for (size_t i = 1; i < rar::ShortDistanceBases.size(); i++)
        EXPECT_EQ(rar::ShortDistanceBases[i],
                  rar::ShortDistanceBases[i - 1] + (1u << rar::ShortDistanceBits[i - 1]))
            << i;
    // The last distance slot reaches the end of the window.
    EXPECT_EQ(rar::DistanceBases.back() + (1u << rar::DistanceBits.back()), rar::WindowSize);
}

TEST(RarDecodeTable, QuickLookupDecodesLikeTheSearch) {
    // Every 16-bit input, on sound codes and on the overfull and incomplete
    // ones that damaged data builds.
    std::vector<std::vector<uint8_t>> sets = {
        lengthsOf({{256, 9}, {42, 9}}),
        lengthsOf({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9},
                   {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {2, 15}}),
        lengthsOf({{rar::MainAlphabet, 1}}),  // overfull
        {0, 0, 1},                             // incomplete
        lengthsOf({{3, 11}, {5, 10}}),         // codes longer than the quick bits only
    };
    std::vector<uint8_t> noisy(rar::MainAlphabet);
    uint32_t seed = 99;
    for (uint8_t& l : noisy) {
        seed = seed * 1103515245u + 12345u;
        l = uint8_t(seed >> 16);  // any value, taken modulo 16
    }
    sets.push_back(noisy);
    for (size_t i = 0; i < sets.size(); i++) {
        rar::DecodeTable table;
        rar::BuildDecodeTable(sets[i].data(), &table, sets[i].size());
        for (uint32_t bits = 0; bits <= 0xFFFF; bits++) {
            uint32_t quickLength = 0, searchLength = 0;
            const uint32_t quick = rar::DecodeSymbol(table, bits, &quickLength);
            const uint32_t search = rar::DecodeSymbolBySearch(table, bits, &searchLength);
            if (quick != search || quickLength != searchLength) {
                ADD_FAILURE() << "set " << i << " bits " << bits << ": " << quick << "/" << quickLength
                              << " against " << search << "/" << searchLength;
                break;
            }
        }
    }
}

TEST(RarDecodeTable, QuickTableDecidesEveryShortCodeOfASoundTable) {
    // On a complete code every value whose code is at most QuickBits long is
    // decoded by the quick table alone, without the search.
    const std::vector<std::vector<uint8_t>> sets = {
        lengthsOf({{256, 8}}),
        lengthsOf({{64, 7}, {128, 8}}),
        lengthsOf({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9},
                   {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {2, 15}}),
    };
    constexpr uint32_t rest = 16 - rar::DecodeTable::QuickBits;
    for (size_t i = 0; i < sets.size(); i++) {
        rar::DecodeTable table;
        rar::BuildDecodeTable(sets[i].data(), &table, sets[i].size());
        for (uint32_t prefix = 0; prefix < (1u << rar::DecodeTable::QuickBits); prefix++) {
            uint32_t length = 0;
            const uint32_t symbol = rar::DecodeSymbolBySearch(table, prefix << rest, &length);
            const uint32_t expected = length <= rar::DecodeTable::QuickBits ? (symbol << 4 | length) : 0;
            EXPECT_EQ(table.quick[prefix], expected) << "set " << i << " prefix " << prefix;
        }
    }
}
