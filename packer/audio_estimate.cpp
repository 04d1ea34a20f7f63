/*
 * Histograms two kinds of prediction residue over sampled stretches, takes the entropy of each
 * histogram and scales the smaller one to the block's size.
 */
#include "packer/audio_estimate.h"

#include <cmath>

namespace {

constexpr size_t Stretch = 1024;  // bytes counted, then three times as many skipped
constexpr size_t Step = 4 * Stretch;

// Bits of an order-0 code of `total` symbols with these counts.
double EntropyBits(const uint32_t* counts, uint32_t total) {
    double bits = 0;
    // A symbol seen 256 times in 1024 adds 256 * log2(4) = 512 bits; a zero count must be skipped,
    // as it would divide by zero.
    for (uint32_t s = 0; s < 256; s++)
        if (counts[s] != 0) bits += counts[s] * std::log2(double(total) / counts[s]);
    return bits;
}

}  // namespace

uint64_t EstimateAudioBits(const uint8_t* data, size_t size, uint32_t channels) {
    uint32_t first[256] = {}, second[256] = {};
    uint32_t counted = 0;
    for (size_t start = 0; start < size; start += Step) {
        const size_t end = start + Stretch < size ? start + Stretch : size;
        for (size_t i = start; i < end; i++) {
            const uint8_t back1 = i >= channels ? data[i - channels] : 0;
            const uint8_t back2 = i >= 2 * channels ? data[i - 2 * channels] : 0;
            first[uint8_t(data[i] - back1)]++;
            // A steady ramp leaves zero: 10, 12, 14 gives 14 - 24 + 10.
            second[uint8_t(data[i] - 2 * back1 + back2)]++;
        }
        counted += static_cast<uint32_t>(end - start);
    }
    if (counted == 0) return 0;
    const double bits = std::fmin(EntropyBits(first, counted), EntropyBits(second, counted));
    return static_cast<uint64_t>(bits * double(size) / counted);
}
