#include "archive/unpack.h"

#include <cstring>

#include "archive/archive_reader.h"
#include "archive/audio_predictor.h"

namespace {

using rar::WindowMask;

// --- Bit reader ----------------------------------------------------------------

// The next 16 bits, most significant bit of each byte first. Bytes beyond the
// valid input are zero, and the padding keeps the look-ahead inside the buffer.
inline uint32_t peekBits(const DecoderState& d) {
    const uint8_t* p = d.input + d.inputPosition;
    return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2])) >> (8 - d.inputBit)) &
           0xFFFF;
}

inline void skipBits(DecoderState& d, uint32_t count) {
    d.inputBit += count;
    d.inputPosition += d.inputBit >> 3;
    d.inputBit &= 7;
}

// Takes `count` (1..16) bits as a number.
inline uint32_t takeBits(DecoderState& d, uint32_t count) {
    const uint32_t value = peekBits(d) >> (16 - count);
    skipBits(d, count);
    return value;
}

inline uint32_t decodeSymbol(DecoderState& d, const rar::DecodeTable& table) {
    uint32_t length;
    const uint32_t symbol = rar::DecodeSymbol(table, peekBits(d), &length);
    skipBits(d, length);
    return symbol;
}

// True when the bits consumed run beyond the valid input: the packed data
// ended before the entry did.
inline bool inputOverrun(const DecoderState& d) {
    return uint64_t(d.inputPosition) * 8 + d.inputBit > uint64_t(d.inputTop) * 8;
}

void zeroBeyondTop(DecoderState& d) {
    std::memset(d.input + d.inputTop, 0, InputPadding);
}

void refillInput(ReaderState& s, bool first) {
    DecoderState& d = s.decoder;
    if (first) {
        d.inputTop = ReadPackedData(s, d.input, rar::InputBufferSize);
        d.inputPosition = 0;
        d.inputBit = 0;
        zeroBeyondTop(d);
        return;
    }
    // A portion shorter than the buffer was the last one: nothing follows.
    if (d.inputTop < rar::InputBufferSize || d.inputPosition >= rar::InputBufferSize) return;
    constexpr uint32_t keepFrom = rar::InputBufferSize - rar::InputCarry;
    std::memmove(d.input, d.input + keepFrom, rar::InputCarry);
    d.inputPosition -= keepFrom;
    d.inputTop = rar::InputCarry + ReadPackedData(s, d.input + rar::InputCarry, keepFrom);
    zeroBeyondTop(d);
}

void endOnExhaustedInput(DecoderState& d) {
    d.inputExhausted = true;
    d.remaining = -1;
}

// --- Output --------------------------------------------------------------------

void flush(ReaderState& s) {
    DecoderState& d = s.decoder;
    if (s.entryFound) {
        const uint32_t count = (d.writePosition - d.flushedPosition) & WindowMask;
        if (uint64_t(*s.outputSize) + count > s.fileHeader.unpackedSize) {
            REPORT_PROBLEM(s, "Fatal! Buffer overrun during decompression!");
            d.remaining = -1;
        } else {
            uint8_t* out = s.output + *s.outputSize;
            const uint32_t first = rar::WindowSize - d.flushedPosition;
            if (count <= first) {
                std::memcpy(out, d.window + d.flushedPosition, count);
            } else {
                std::memcpy(out, d.window + d.flushedPosition, first);
                std::memcpy(out + first, d.window, count - first);
            }
            *s.outputSize += count;
        }
    }
    d.flushedPosition = d.writePosition;
}

inline void storeDistance(DecoderState& d, uint32_t distance) {
    d.oldDistances[d.oldDistanceCounter++ & 3] = distance;
}

// Copies `length` bytes from `distance` back; overlapping copies repeat a pattern.
inline void copyMatch(DecoderState& d, uint32_t length, uint32_t distance) {
    uint8_t* window = d.window;
    uint32_t dst = d.writePosition;
    uint32_t src = (dst - distance) & WindowMask;
    if (src + length <= rar::WindowSize && dst + length <= rar::WindowSize) {
        uint8_t* o = window + dst;
        const uint8_t* i = window + src;
        for (uint32_t k = 0; k < length; k++) o[k] = i[k];
        d.writePosition = (dst + length) & WindowMask;
        return;
    }
    for (uint32_t k = 0; k < length; k++) {
        window[dst] = window[src];
        dst = (dst + 1) & WindowMask;
        src = (src + 1) & WindowMask;
    }
    d.writePosition = dst;
}

inline uint32_t lengthWithExtraBits(DecoderState& d, uint32_t slot, uint32_t minimum) {
    uint32_t length = rar::LengthBases[slot] + minimum;
    if (rar::LengthBits[slot] > 0) length += takeBits(d, rar::LengthBits[slot]);
    return length;
}

void decodeLzStep(ReaderState& s) {
    DecoderState& d = s.decoder;
    const uint32_t symbol = decodeSymbol(d, d.mainTable);
    if (symbol < 256) {
        d.window[d.writePosition] = uint8_t(symbol);
        d.writePosition = (d.writePosition + 1) & WindowMask;
        d.remaining--;
        return;
    }
    uint32_t length, distance;
    if (symbol >= rar::FirstNewMatch) {
        length = lengthWithExtraBits(d, symbol - rar::FirstNewMatch, rar::NewMatchMinLength);
        const uint32_t slot = decodeSymbol(d, d.distanceTable);
        distance = rar::DistanceBases[slot] + 1;
        if (rar::DistanceBits[slot] > 0) distance += takeBits(d, rar::DistanceBits[slot]);
        if (distance >= rar::LongDistance1) length++;
        if (distance >= rar::LongDistance2) length++;
    } else if (symbol == rar::TableSwitch) {
        ReadCodeTables(s);
        return;
    } else if (symbol == rar::RepeatLastMatch) {
        storeDistance(d, d.lastDistance);
        d.remaining -= d.lastLength;
        copyMatch(d, d.lastLength, d.lastDistance);
        return;
    } else if (symbol < rar::FirstShortMatch) {
        distance = d.oldDistances[(d.oldDistanceCounter - (symbol - rar::RepeatLastMatch)) & 3];
        const uint32_t slot = decodeSymbol(d, d.repeatLengthTable);
        length = lengthWithExtraBits(d, slot, rar::OldMatchMinLength);
        if (distance >= rar::OldDistanceExtra) length++;
        if (distance >= rar::LongDistance1) length++;
        if (distance >= rar::LongDistance2) length++;
    } else {
        const uint32_t slot = symbol - rar::FirstShortMatch;
        distance = rar::ShortDistanceBases[slot] + 1 + takeBits(d, rar::ShortDistanceBits[slot]);
        length = rar::ShortMatchLength;
    }
    storeDistance(d, distance);
    d.remaining -= length;
    d.lastDistance = distance;
    d.lastLength = length;
    copyMatch(d, length, distance);
}

void decodeAudioStep(ReaderState& s) {
    DecoderState& d = s.decoder;
    const uint32_t symbol = decodeSymbol(d, d.audioTables[d.currentChannel]);
    if (symbol == rar::AudioTableSwitch) {
        ReadCodeTables(s);
        return;
    }
    d.window[d.writePosition] = PredictAudioByte(d.channels[d.currentChannel], d.channelDelta, symbol);
    d.writePosition = (d.writePosition + 1) & WindowMask;
    if (++d.currentChannel == d.channelCount) d.currentChannel = 0;
    d.remaining--;
}

// After the last byte of an entry a table set may follow for the next solid entry.
void checkTrailingTables(ReaderState& s) {
    DecoderState& d = s.decoder;
    if (d.inputTop < d.inputPosition + 5) return;
    if (d.audioMode) {
        if (decodeSymbol(d, d.audioTables[d.currentChannel]) == rar::AudioTableSwitch) ReadCodeTables(s);
    } else {
        if (decodeSymbol(d, d.mainTable) == rar::TableSwitch) ReadCodeTables(s);
    }
}

void resetForEntry(ReaderState& s) {
    DecoderState& d = s.decoder;
    d.inputPosition = 0;
    d.inputBit = 0;
    d.inputExhausted = false;
    if (!(s.fileHeader.flags & rar::FileSolid)) ClearDecoderState(d);
}

}  // namespace

void ClearDecoderState(DecoderState& d) {
    d.currentChannel = 0;
    d.channelDelta = 0;
    for (AudioChannel& c : d.channels) c = AudioChannel{};
    std::memset(d.oldDistances, 0, sizeof d.oldDistances);
    std::memset(d.previousLengths, 0, sizeof d.previousLengths);
    std::memset(d.lengths, 0, sizeof d.lengths);
    d.oldDistanceCounter = 0;
    d.lastDistance = 0;
    d.lastLength = 0;
    d.writePosition = 0;
    d.flushedPosition = 0;
    if (d.window) std::memset(d.window, 0, rar::WindowSize);
}

void ReadCodeTables(ReaderState& s) {
    DecoderState& d = s.decoder;
    if (d.inputPosition > rar::RefillBeforeTables) refillInput(s, false);

    const uint32_t header = peekBits(d);
    const bool audio = header & rar::TablesAudioFlag;
    if (!(header & rar::TablesKeepPrevious)) std::memset(d.previousLengths, 0, sizeof d.previousLengths);
    skipBits(d, rar::TablesHeaderBits);

    uint32_t count;
    if (audio) {
        d.channelCount = ((header >> rar::TablesChannelShift) & 3) + 1;
        if (d.currentChannel >= d.channelCount) d.currentChannel = 0;
        skipBits(d, rar::TablesChannelBits);
        count = d.channelCount * rar::AudioAlphabet;
    } else {
        count = rar::LzLengthCount;
    }

    uint8_t codeLengths[rar::CodeLengthAlphabet];
    for (uint8_t& length : codeLengths) length = uint8_t(takeBits(d, rar::CodeLengthBits));
    rar::BuildDecodeTable(codeLengths, &d.lengthTable, rar::CodeLengthAlphabet);

    uint8_t* lengths = d.lengths;
    for (uint32_t i = 0; i < count;) {
        if (d.inputPosition > rar::RefillBeforeLength) refillInput(s, false);
        if (inputOverrun(d)) {
            endOnExhaustedInput(d);
            return;
        }
        const uint32_t symbol = decodeSymbol(d, d.lengthTable);
        if (symbol < rar::LengthRepeatPrevious) {
            lengths[i] = uint8_t((symbol + d.previousLengths[i]) & 0x0F);
            i++;
            continue;
        }
        uint32_t run;
        uint8_t value = 0;
        if (symbol == rar::LengthRepeatPrevious) {
            run = takeBits(d, rar::RepeatPreviousBits) + rar::RepeatPreviousBase;
            // Valid streams never repeat at position 0; there it repeats zero.
            value = i > 0 ? lengths[i - 1] : 0;
        } else if (symbol == rar::LengthShortZeros) {
            run = takeBits(d, rar::ShortZerosBits) + rar::ShortZerosBase;
        } else {
            run = takeBits(d, rar::LongZerosBits) + rar::LongZerosBase;
        }
        for (; run > 0 && i < count; run--) lengths[i++] = value;
    }
    if (inputOverrun(d)) {
        endOnExhaustedInput(d);
        return;
    }

    d.audioMode = audio;
    if (audio) {
        for (uint32_t c = 0; c < d.channelCount; c++)
            rar::BuildDecodeTable(lengths + c * rar::AudioAlphabet, &d.audioTables[c], rar::AudioAlphabet);
    } else {
        rar::BuildDecodeTable(lengths, &d.mainTable, rar::MainAlphabet);
        rar::BuildDecodeTable(lengths + rar::MainAlphabet, &d.distanceTable, rar::DistanceAlphabet);
        rar::BuildDecodeTable(lengths + rar::MainAlphabet + rar::DistanceAlphabet, &d.repeatLengthTable,
                              rar::RepeatLengthAlphabet);
    }
    std::memcpy(d.previousLengths, lengths, rar::MaxLengthCount);
}

void DecompressEntry(ReaderState& s) {
    DecoderState& d = s.decoder;
    resetForEntry(s);
    refillInput(s, true);
    if (!(s.fileHeader.flags & rar::FileSolid)) ReadCodeTables(s);

    if (!d.inputExhausted) d.remaining = int64_t(s.fileHeader.unpackedSize) - 1;
    while (d.remaining >= 0) {
        if (d.inputPosition > rar::RefillBeforeSymbol) refillInput(s, false);
        if (inputOverrun(d)) {
            endOnExhaustedInput(d);
            break;
        }
        if (((d.flushedPosition - d.writePosition) & WindowMask) < rar::WindowFlushMargin &&
            d.flushedPosition != d.writePosition) {
            flush(s);
            if (d.remaining < 0) break;
        }
        if (d.audioMode) decodeAudioStep(s);
        else decodeLzStep(s);
    }
    if (!d.inputExhausted) checkTrailingTables(s);
    flush(s);
}
