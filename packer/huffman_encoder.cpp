#include "packer/huffman_encoder.h"

#include <algorithm>
#include <vector>

namespace {

// The depth of each leaf in a Huffman tree over the frequencies of `used`,
// rarest first: the construction with two queues, the sorted leaves and the
// internal nodes, which are made in order of increasing weight.
std::vector<uint32_t> LeafDepths(const uint32_t* frequencies, const std::vector<uint32_t>& used) {
    const size_t n = used.size();
    std::vector<uint64_t> weight(2 * n);
    std::vector<uint32_t> parent(2 * n, 0);
    for (size_t i = 0; i < n; i++) weight[i] = frequencies[used[i]];
    size_t leaf = 0, node = n, made = n;
    auto takeSmallest = [&]() {
        if (leaf < n && (node >= made || weight[leaf] <= weight[node])) return leaf++;
        return node++;
    };
    while (made < 2 * n - 1) {
        const size_t a = takeSmallest();
        const size_t b = takeSmallest();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<uint32_t>(made);
        made++;
    }
    // Depths from the root (the last node) down.
    std::vector<uint32_t> depth(2 * n, 0);
    for (size_t i = 2 * n - 2; i-- > 0;) depth[i] = depth[parent[i]] + 1;
    depth.resize(n);
    return depth;
}

// How many codes of each length, none longer than `maxLength`: leaves deeper
// than that are folded into it, then the Kraft sum is restored by lengthening
// the deepest shorter codes.
std::vector<uint32_t> LimitedLengthCounts(const std::vector<uint32_t>& depth, uint32_t maxLength) {
    std::vector<uint32_t> perLength(std::max<uint32_t>(maxLength, 1) + 1, 0);
    uint64_t kraft = 0;  // in units of 2^-maxLength
    for (const uint32_t leafDepth : depth) {
        const uint32_t len = std::min<uint32_t>(leafDepth, maxLength);
        perLength[len]++;
        kraft += uint64_t{1} << (maxLength - len);
    }
    const uint64_t full = uint64_t{1} << maxLength;
    while (kraft > full) {
        uint32_t len = maxLength - 1;
        while (perLength[len] == 0) len--;
        perLength[len]--;
        perLength[len + 1]++;
        kraft -= uint64_t{1} << (maxLength - len - 1);
    }
    // Lengthening may have left code space unused: shorten codes while it fits.
    for (bool moved = true; kraft < full && moved;) {
        moved = false;
        for (uint32_t len = 2; len <= maxLength && !moved; len++) {
            if (perLength[len] > 0 && kraft + (uint64_t{1} << (maxLength - len)) <= full) {
                perLength[len]--;
                perLength[len - 1]++;
                kraft += uint64_t{1} << (maxLength - len);
                moved = true;
            }
        }
    }
    return perLength;
}

}  // namespace

void BuildCodeLengths(const uint32_t* frequencies, uint32_t count, uint32_t maxLength, uint8_t* lengths) {
    std::fill(lengths, lengths + count, 0);
    // Used symbols, rarest first; equal frequencies ordered by symbol so that
    // the result depends on nothing but the input.
    std::vector<uint32_t> used;
    for (uint32_t s = 0; s < count; s++)
        if (frequencies[s] > 0) used.push_back(s);
    if (used.empty()) return;
    if (used.size() == 1) {
        lengths[used[0]] = 1;
        return;
    }
    std::stable_sort(used.begin(), used.end(),
                     [&](uint32_t a, uint32_t b) { return frequencies[a] < frequencies[b]; });
    const std::vector<uint32_t> perLength = LimitedLengthCounts(LeafDepths(frequencies, used), maxLength);
    // Longest codes to the rarest symbols.
    size_t next = 0;
    for (uint32_t len = maxLength; len >= 1; len--)
        for (uint32_t k = 0; k < perLength[len]; k++) lengths[used[next++]] = static_cast<uint8_t>(len);
}

void BuildCanonicalCodes(const uint8_t* lengths, uint32_t count, uint16_t* codes) {
    uint32_t perLength[16] = {};
    for (uint32_t s = 0; s < count; s++) perLength[lengths[s] & 15]++;
    perLength[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (uint32_t len = 1; len < 16; len++) {
        code = (code + perLength[len - 1]) << 1;
        next[len] = code;
    }
    for (uint32_t s = 0; s < count; s++) {
        const uint32_t len = lengths[s] & 15;
        codes[s] = len ? static_cast<uint16_t>(next[len]++) : 0;
    }
}

uint64_t CodedBits(const uint32_t* frequencies, const uint8_t* lengths, uint32_t count) {
    uint64_t bits = 0;
    for (uint32_t s = 0; s < count; s++) bits += uint64_t{frequencies[s]} * lengths[s];
    return bits;
}
