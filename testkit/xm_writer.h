// Writes tiny XM modules for tests of the sound library: two channels, one
// pattern, one instrument whose one sample is a looped 8-bit square wave. The
// first channel strikes C-4 at row 0 and holds it to the end of the pattern,
// so the module sounds at a steady level for rows × speed ticks of 20 ms
// (tempo 125) and then ends. With `beatRows` it beats instead: from row
// `firstBeat` on, every `beatEvery` rows, the note sounds `beatRows` rows and
// is let go (a key-off, which without an envelope silences it at once).
#pragma once

#include <cstdint>
#include <vector>

struct TestXm {
    uint16_t rows = 10;      // 1..256
    uint16_t speed = 3;      // ticks per row
    uint8_t amplitude = 100; // square wave height, 1..127 of 8-bit full scale
    uint16_t beatRows = 0;   // 0: one note held to the end
    uint16_t firstBeat = 0;
    uint16_t beatEvery = 0;  // 0: one beat
};

// The rows at which the module's beats begin (row 0 alone for a held note).
std::vector<uint16_t> testXmBeats(const TestXm& options);

std::vector<uint8_t> writeTestXm(const TestXm& options);

// Seconds the module plays before it ends.
double testXmSeconds(const TestXm& options);
