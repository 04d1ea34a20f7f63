/*
 * Loads raw samples in the machine's byte order; a file that cannot be opened gives none.
 */
#include <cstring>
#include <fstream>
#include <iterator>

#include "testkit/output_capture.h"

std::vector<int16_t> readRawCapture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Keeps whole 4-byte frames: 10 bytes give 10 / 4 * 2 = 4 samples.
    std::vector<int16_t> samples(bytes.size() / 4 * 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}
