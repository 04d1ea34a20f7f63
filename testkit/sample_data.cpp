/*
 * Fills a vector with one of several kinds of data, drawing from a single generator seeded by the
 * caller. SampleData picks the routine; the routines append until the size is reached and may
 * overshoot, and the final resize cuts the excess. The order of the draws is part of the result:
 * one draw more or less changes the data that follows it.
 */
#include "testkit/sample_data.h"

#include <cmath>
#include <random>

namespace {

// Each round adds 1 to 300 bytes, either a run of one random byte or a repeated pattern. The count
// is in bytes, so a pattern may break off: 7 of "abc" gives "abcabca".
void Repetitive(std::vector<uint8_t>& out, size_t size, std::mt19937& rng) {
    while (out.size() < size) {
        const uint32_t kind = rng() % 3;
        const size_t n = 1 + rng() % 300;
        if (kind == 0) {
            out.insert(out.end(), n, static_cast<uint8_t>(rng()));
        } else {
            const std::string pattern = kind == 1 ? "abc" : "0123456789";
            for (size_t i = 0; i < n; i++) out.push_back(static_cast<uint8_t>(pattern[i % pattern.size()]));
        }
    }
}

void Text(std::vector<uint8_t>& out, size_t size, std::mt19937& rng) {
    static const char* const words[] = {"the", "tune", "plays", "and", "a", "window", "skin", "of", "module",
                                        "pattern", "sample", "volume", "button", "tracker", "channel", "to",
                                        "while", "frame", "archive", "entry", "is", "with", "title", "banner"};
    constexpr size_t wordCount = sizeof words / sizeof words[0];
    size_t column = 0;
    while (out.size() < size) {
        // Skewed choice: the first words are the most common.
        const size_t w = std::min<size_t>(wordCount - 1, (rng() % wordCount) * (rng() % wordCount) / wordCount);
        // Multiplying two draws favours low indexes: 12 and 6 give 72 / 24 = 3, the word "and".
        const std::string word = words[w];
        out.insert(out.end(), word.begin(), word.end());
        column += word.size() + 1;
        if (rng() % 17 == 0) out.push_back(',');
        // The limit is drawn anew after each word, between 60 and 79, so line lengths vary.
        if (column > 60 + rng() % 20) {
            out.push_back('\n');
            column = 0;
        } else {
            out.push_back(' ');
        }
    }
}

// The start value shifts both waves, so seeds differ in phase as well as in pitch and noise.
void Audio16(std::vector<uint8_t>& out, size_t size, std::mt19937& rng, double start) {
    const double f1 = 0.01 + (rng() % 100) * 0.0005, f2 = 0.1 + (rng() % 100) * 0.002;
    for (double t = start; out.size() < size; t += 1) {
        for (int ch = 0; ch < 2; ch++) {
            // The sum stays within 7000 + 2500 + 100 = 9600 either way, which fits 16 bits.
            const double v = 7000 * std::sin(t * f1 + ch) + 2500 * std::sin(t * f2) + static_cast<int>(rng() % 200) - 100;
            const int16_t s = static_cast<int16_t>(v);
            // Low byte first whatever the machine: -2 becomes FE FF.
            out.push_back(static_cast<uint8_t>(s & 0xFF));
            out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    }
}

void Module(std::vector<uint8_t>& out, size_t size, std::mt19937& rng) {
    const std::string header = "IMPMQuorrel test tune";
    out.insert(out.end(), header.begin(), header.end());
    // Pads the header to 192 bytes, or cuts it when the size asked for is smaller.
    out.resize(std::min<size_t>(size, 192), 0);
    // Order list, then patterns whose rows repeat with small changes.
    for (int i = 0; i < 64 && out.size() < size; i++) out.push_back(static_cast<uint8_t>(i % 12));
    // The row lives on across patterns, so rows differ by one byte at most from the row before.
    std::vector<uint8_t> row(40);
    // The limit is checked once per pattern of 64 * 40 = 2560 bytes. For a size of 10000 it is
    // 4000: from 256 bytes, two patterns lead to 5376 and the loop ends.
    for (int p = 0; p < 12 && out.size() < size * 2 / 5; p++) {
        for (int r = 0; r < 64; r++) {
            if (rng() % 4 == 0) row[rng() % row.size()] = static_cast<uint8_t>(rng() % 96);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    // 8-bit samples: decaying waves.
    while (out.size() < size) {
        const double f = 0.02 + (rng() % 50) * 0.004;
        const size_t n = 2000 + rng() % 6000;
        for (size_t i = 0; i < n && out.size() < size; i++)
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(100 * std::exp(-double(i) / n) * std::sin(i * f))));
    }
}

}  // namespace

std::vector<uint8_t> SampleData(SampleKind kind, size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    // The spare room covers the overshoot of the simpler kinds; a small module can outgrow it, and
    // the vector then reallocates.
    out.reserve(size + 512);
    switch (kind) {
        case SampleKind::Repetitive: Repetitive(out, size, rng); break;
        case SampleKind::Random:
            while (out.size() < size) out.push_back(static_cast<uint8_t>(rng()));
            break;
        case SampleKind::Text: Text(out, size, rng); break;
        case SampleKind::Audio16: Audio16(out, size, rng, seed); break;
        case SampleKind::Module: Module(out, size, rng); break;
    }
    out.resize(size);
    return out;
}

const char* SampleName(SampleKind kind) {
    switch (kind) {
        case SampleKind::Repetitive: return "repetitive";
        case SampleKind::Random: return "random";
        case SampleKind::Text: return "text";
        case SampleKind::Audio16: return "audio16";
        case SampleKind::Module: return "module";
    }
    return "?";
}
