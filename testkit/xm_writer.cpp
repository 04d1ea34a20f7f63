#include "testkit/xm_writer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t Tempo = 125;            // beats per minute: a tick is 2.5 / 125 s
constexpr uint32_t HeaderSize = 276;       // from the size field to the end of the order table
constexpr uint32_t InstrumentSize = 263;   // instrument header with its sample map
constexpr uint32_t SampleHeaderSize = 40;
constexpr int SampleLength = 32;           // one period of the square wave
constexpr uint8_t NoteC4 = 49;
constexpr uint8_t KeyOff = 97;

struct Writer {
    std::vector<uint8_t> out;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void text(const char* s, size_t width) {  // padded with zeros
        const size_t n = std::strlen(s);
        bytes(s, n < width ? n : width);
        zeros(width > n ? width - n : 0);
    }
    void zeros(size_t n) { out.insert(out.end(), n, 0); }
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) { u8(v & 0xFF); u8(v >> 8); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
};

}  // namespace

std::vector<uint8_t> writeTestXm(const TestXm& options) {
    Writer w;
    w.text("Extended Module: ", 17);
    w.text("test tone", 20);
    w.u8(0x1A);
    w.text("quorrel tests", 20);
    w.u16(0x0104);
    w.u32(HeaderSize);
    w.u16(1);              // song length in orders
    w.u16(0);              // restart position
    w.u16(2);              // channels
    w.u16(1);              // patterns
    w.u16(1);              // instruments
    w.u16(1);              // linear frequency table
    w.u16(options.speed);
    w.u16(Tempo);
    w.zeros(256);          // order table: pattern 0 once

    // The pattern: the notes in channel 0, everything else empty (a packed
    // cell with no fields, 0x80; a key-off is a packed cell with its note).
    const uint16_t rows = options.rows;
    const std::vector<uint16_t> beats = testXmBeats(options);
    Writer cells;
    for (uint16_t r = 0; r < rows; ++r) {
        const bool struck = std::find(beats.begin(), beats.end(), r) != beats.end();
        const bool letGo = options.beatRows > 0 && r >= options.beatRows &&
                           std::find(beats.begin(), beats.end(), r - options.beatRows) != beats.end();
        if (struck) {
            cells.u8(NoteC4);
            cells.u8(1);   // instrument
            cells.zeros(3);  // volume, effect, parameter
        } else if (letGo) {
            cells.u8(0x81);
            cells.u8(KeyOff);
        } else {
            cells.u8(0x80);
        }
        cells.u8(0x80);
    }
    w.u32(9);
    w.u8(0);
    w.u16(rows);
    w.u16(static_cast<uint16_t>(cells.out.size()));
    w.bytes(cells.out.data(), cells.out.size());

    // The instrument: one sample for every note, no envelopes.
    const size_t instrumentStart = w.out.size();
    w.u32(InstrumentSize);
    w.text("square", 22);
    w.u8(0);
    w.u16(1);
    w.u32(SampleHeaderSize);
    w.zeros(InstrumentSize - (w.out.size() - instrumentStart));

    w.u32(SampleLength);
    w.u32(0);              // loop start
    w.u32(SampleLength);   // loop length
    w.u8(64);              // volume
    w.u8(0);               // finetune
    w.u8(1);               // forward loop, 8-bit
    w.u8(128);             // panning: centre
    w.u8(0);               // relative note
    w.u8(0);
    w.text("square", 22);

    // Sample data is stored as differences between neighbours.
    int8_t previous = 0;
    for (int i = 0; i < SampleLength; ++i) {
        const int8_t value = static_cast<int8_t>(i < SampleLength / 2 ? options.amplitude
                                                                      : -options.amplitude);
        w.u8(static_cast<uint8_t>(value - previous));
        previous = value;
    }
    return w.out;
}

double testXmSeconds(const TestXm& options) {
    return options.rows * options.speed * 2.5 / Tempo;
}

std::vector<uint16_t> testXmBeats(const TestXm& options) {
    if (options.beatRows == 0) return {0};
    std::vector<uint16_t> beats;
    for (uint32_t r = options.firstBeat; r < options.rows; r += options.beatEvery) {
        beats.push_back(static_cast<uint16_t>(r));
        if (options.beatEvery == 0) break;
    }
    return beats;
}
