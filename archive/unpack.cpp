#include "archive/unpack.h"

#include <cstring>
#include <type_traits>

#include "archive/archive_reader.h"
#include "archive/audio_predictor.h"

namespace {

using rar::WindowMask;
using rar::WindowSize;

// --- Bit reader ----------------------------------------------------------------

// The next 16 bits at a byte and bit position, most significant bit of each
// byte first. Bytes beyond the valid input are zero, and the padding keeps the
// four-byte look-ahead inside the buffer.
[[gnu::always_inline]] inline uint32_t peekAt(const uint8_t* input, uint32_t position, uint32_t bit) {
    const uint8_t* p = input + position;
    const uint32_t word = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return (word << bit) >> 16;
}

// The bit reader of the decoding loops, held apart from the decoder state while
// a loop runs so that it can stay in registers: output bytes written through a
// pointer could otherwise be any field. The coming input bits sit at the top of
// a 64-bit word, refilled eight bytes at a time; the input buffer's padding
// keeps every eight-byte read inside, and its zeros beyond the valid input are
// what a read past the end takes, as with the byte-wise peek.
struct BitCursor {
    const uint8_t* input;
    const uint8_t* next;  // the first byte not yet taken into `bits`
    uint64_t bits;        // the coming bits, the first at the top
    // How many of the top bits of `bits` are input not yet taken; the bits
    // below them are zeros or already the bits of the bytes from `next` on.
    uint32_t count;

    static BitCursor of(const DecoderState& d) {
        BitCursor c{d.input, d.input + d.inputPosition, 0, 0};
        c.refill();
        c.skip(d.inputBit);
        return c;
    }
    // Bits taken from the start of the input buffer.
    [[gnu::always_inline]] uint32_t consumed() const { return uint32_t(next - input) * 8 - count; }
    void storeTo(DecoderState& d) const {
        const uint32_t at = consumed();
        d.inputPosition = at >> 3;
        d.inputBit = at & 7;
    }
    // Tops `bits` up to 56 or more input bits. The eight bytes at `next` are
    // placed below the bits held; the whole bytes among them are then held.
    // Bits of a byte only partly held are the same in both words.
    [[gnu::always_inline]] void refill() {
        uint64_t word;
        std::memcpy(&word, next, sizeof word);
        bits |= __builtin_bswap64(word) >> count;
        next += (63 - count) >> 3;
        count |= 56;
    }
    // Makes sure `wanted` (at most 56) bits are held.
    [[gnu::always_inline]] void hold(uint32_t wanted) {
        if (count < wanted) refill();
    }
    // The next 16 bits; at least 16 must be held.
    [[gnu::always_inline]] uint32_t peek() const { return uint32_t(bits >> 48); }
    [[gnu::always_inline]] void skip(uint32_t n) {
        bits <<= n;
        count -= n;
    }
    // Takes `n` (1..16) held bits as a number.
    [[gnu::always_inline]] uint32_t take(uint32_t n) {
        const uint32_t value = uint32_t(bits >> (64 - n));
        skip(n);
        return value;
    }
    // Decodes a symbol; at least 16 bits must be held.
    [[gnu::always_inline]] uint32_t decode(const rar::DecodeTable& table) {
        uint32_t length;
        const uint32_t symbol = rar::DecodeSymbol(table, peek(), &length);
        skip(length);
        return symbol;
    }
    // True when the bits consumed run beyond `top` valid bytes: the packed
    // data ended before the entry did.
    [[gnu::always_inline]] bool beyond(uint32_t top) const { return consumed() > top * 8; }
};

inline uint32_t peekBits(const DecoderState& d) { return peekAt(d.input, d.inputPosition, d.inputBit); }

inline void skipBits(DecoderState& d, uint32_t count) {
    d.inputBit += count;
    d.inputPosition += d.inputBit >> 3;
    d.inputBit &= 7;
}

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

// --- Output --------------------------------------------------------------------

// Copies `length` bytes from `source` to `destination`, `distance` bytes
// further on in the same block, one byte after the other as the format
// defines it: a copy that overlaps its source repeats a pattern. A source that
// lies after the destination (a window distance that wrapped) is read before
// it is written, and so are whole words of a source 8 or more bytes back.
inline void copyBytes(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t distance) {
    if (distance == 1) {
        std::memset(destination, *source, length);
        return;
    }
    if (distance >= 8) {
        for (; length >= 8; length -= 8, source += 8, destination += 8) {
            uint64_t word;
            std::memcpy(&word, source, 8);
            std::memcpy(destination, &word, 8);
        }
    }
    for (uint32_t k = 0; k < length; k++) destination[k] = source[k];
}

// copyBytes for a source 8 or more bytes back with room after the match: the
// copy goes in whole chunks of 16 (8 for a source 8 to 15 bytes back), each
// read from bytes already written, and the last chunk runs up to 15 bytes past
// the match. What it writes there is written again before anything reads it.
constexpr uint32_t ChunkRoom = 15;  // bytes past a match that copyChunks may write

inline void copyChunks(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t distance) {
    uint8_t* const end = destination + length;
    if (distance >= 16) {
        for (; destination < end; source += 16, destination += 16) std::memcpy(destination, source, 16);
        return;
    }
    for (; destination < end; source += 8, destination += 8) {
        uint64_t word;
        std::memcpy(&word, source, 8);
        std::memcpy(destination, &word, 8);
    }
}

// The requested entry, decoded straight into its output block. A match that
// reaches before the entry's first byte reads the window, which holds what the
// entries before it left there (zeros after a clearing); the window itself is
// not written, since the walk ends with this entry.
struct OutputSink {
    uint8_t* out;
    uint32_t size;  // the entry's unpacked size: the block's size
    const uint8_t* window;
    uint32_t windowStart;  // the window position of the entry's first byte
    uint32_t produced = 0;
    bool overrun = false;  // a match ran past the end of the block; it was not written
    uint32_t overrunLength = 0, overrunDistance = 0;  // that match

    void literal(uint8_t byte) { out[produced++] = byte; }
    // Inlined into the decoding loop: a call per match costs more than the
    // copy of a short one.
    [[gnu::always_inline]] void match(uint32_t length, uint32_t distance) {
        if (length > size - produced) {
            overrun = true;
            overrunLength = length;
            overrunDistance = distance;
            return;
        }
        uint8_t* destination = out + produced;
        // A distance of 0 (from an empty ring of old distances) reads the byte
        // it writes, which the window holds.
        if (distance != 0 && distance <= produced) {
            if (distance >= 8 && size - produced - length >= ChunkRoom)
                copyChunks(destination, destination - distance, length, distance);
            else
                copyBytes(destination, destination - distance, length, distance);
        } else {
            for (uint32_t k = 0; k < length; k++) {
                const uint32_t at = produced + k;
                destination[k] = distance != 0 && at >= distance ? out[at - distance]
                                                                 : window[(windowStart + at - distance) & WindowMask];
            }
        }
        produced += length;
    }
};

// An entry passed over in a solid archive: decoded into the window only, for
// the entries after it. Positions wrap at the window's end.
struct WindowSink {
    uint8_t* window;
    uint32_t position;

    void literal(uint8_t byte) {
        window[position] = byte;
        position = (position + 1) & WindowMask;
    }
    void match(uint32_t length, uint32_t distance) {
        uint32_t source = (position - distance) & WindowMask;
        if (source + length <= WindowSize && position + length <= WindowSize) {
            copyBytes(window + position, window + source, length, distance);
            position = (position + length) & WindowMask;
            return;
        }
        for (uint32_t k = 0; k < length; k++) {
            window[position] = window[source];
            position = (position + 1) & WindowMask;
            source = (source + 1) & WindowMask;
        }
    }
};

// --- Decoding ------------------------------------------------------------------

inline void storeDistance(DecoderState& d, uint32_t distance) {
    d.oldDistances[d.oldDistanceCounter++ & 3] = distance;
}

inline uint32_t lengthWithExtraBits(BitCursor& in, uint32_t slot, uint32_t minimum) {
    uint32_t length = rar::LengthBases[slot] + minimum;
    if (rar::LengthBits[slot] > 0) length += in.take(rar::LengthBits[slot]);
    return length;
}

// The bit count a step may start at without looking at the input first: up to
// it the buffer needs no refill (that comes once the byte position passes
// RefillBeforeSymbol) and the packed data has not ended.
inline uint32_t checkpointOf(const DecoderState& d) {
    const uint32_t refillAt = (rar::RefillBeforeSymbol + 1) * 8 - 1;
    return d.inputTop * 8 < refillAt ? d.inputTop * 8 : refillAt;
}

// The look at the input at the start of a step once the cursor has passed the
// checkpoint: refills the buffer where due; false, with inputExhausted set,
// when the bits consumed run beyond the packed data.
[[gnu::always_inline]] inline bool inputLasts(ReaderState& s, BitCursor& in, uint32_t& checkpoint) {
    DecoderState& d = s.decoder;
    if (in.consumed() / 8 > rar::RefillBeforeSymbol) {
        in.storeTo(d);
        refillInput(s, false);
        in = BitCursor::of(d);
        checkpoint = checkpointOf(d);
    }
    if (in.beyond(d.inputTop)) {
        d.inputExhausted = true;
        return false;
    }
    return true;
}

// The decoding loop of LZ mode: steps into `sink` while the entry owes bytes
// (`owed`) and the input lasts, up to and with the next table switch. Returns
// what is still owed, below 0 when the last match ran past the entry's end.
// One body on purpose, a little over 60 lines: the cursor and the sink are
// copies that stay in registers for the whole loop, which a call per kind of
// step would have to hand back and forth.
template <class Sink>
int64_t lzSteps(ReaderState& s, Sink& target, int64_t owed) {
    DecoderState& d = s.decoder;
    Sink sink = target;  // a copy the loop keeps in registers
    BitCursor in = BitCursor::of(d);
    uint32_t checkpoint = checkpointOf(d);
    while (owed > 0) {
        if (in.consumed() > checkpoint && !inputLasts(s, in, checkpoint)) [[unlikely]]
            break;
        in.hold(16);
        const uint32_t symbol = in.decode(d.mainTable);
        if (symbol < 256) {
            sink.literal(uint8_t(symbol));
            owed--;
            continue;
        }
        if (symbol == rar::TableSwitch) {
            // A new table set follows, and nothing is output.
            in.storeTo(d);
            target = sink;
            ReadCodeTables(s);
            return owed;
        }
        // The rest of a step: at most 5 length bits, a distance code of 15
        // and 16 distance bits.
        in.hold(36);
        uint32_t length, distance;
        if (symbol >= rar::FirstNewMatch) {
            length = lengthWithExtraBits(in, symbol - rar::FirstNewMatch, rar::NewMatchMinLength);
            const uint32_t slot = in.decode(d.distanceTable);
            distance = rar::DistanceBases[slot] + 1;
            if (rar::DistanceBits[slot] > 0) distance += in.take(rar::DistanceBits[slot]);
            if (distance >= rar::LongDistance1) length++;
            if (distance >= rar::LongDistance2) length++;
        } else if (symbol == rar::RepeatLastMatch) {
            // The last match again; it stays the last match.
            storeDistance(d, d.lastDistance);
            owed -= d.lastLength;
            sink.match(d.lastLength, d.lastDistance);
            continue;
        } else if (symbol < rar::FirstShortMatch) {
            distance = d.oldDistances[(d.oldDistanceCounter - (symbol - rar::RepeatLastMatch)) & 3];
            const uint32_t slot = in.decode(d.repeatLengthTable);
            length = lengthWithExtraBits(in, slot, rar::OldMatchMinLength);
            if (distance >= rar::OldDistanceExtra) length++;
            if (distance >= rar::LongDistance1) length++;
            if (distance >= rar::LongDistance2) length++;
        } else {
            const uint32_t slot = symbol - rar::FirstShortMatch;
            distance = rar::ShortDistanceBases[slot] + 1 + in.take(rar::ShortDistanceBits[slot]);
            length = rar::ShortMatchLength;
        }
        storeDistance(d, distance);
        d.lastDistance = distance;
        d.lastLength = length;
        owed -= length;
        sink.match(length, distance);
    }
    in.storeTo(d);
    target = sink;
    return owed;
}

// --- Audio mode ------------------------------------------------------------------
//
// While every channel stands at the same place in its 32 bytes, audio mode
// decodes up to the end of those bytes as one block of frames (a byte of each
// channel in turn). The weights stay as they are within a block, so a byte
// needs only its prediction; the error sums that adapt the weights are added
// up at the block's end from the deltas kept (AddAudioErrorSums). Bytes
// outside blocks go through PredictAudioByte one at a time.

// A channel while a block is decoded.
struct BlockChannel {
    // The weights folded over the deltas: the prediction is 8 * lastValue + r,
    // r = w[0] e1 + w[1] e2 + w[2] e3 + w[3] e4 + w[4] c, for the channel's
    // last four deltas e1..e4 (newest first) and the delta c of the byte
    // before. As 8 * lastValue is a multiple of 8, the prediction shifted
    // down is lastValue + (r >> 3); so the byte's delta is (r >> 3) minus the
    // coded delta, cut to a signed byte, and the byte is the channel's last
    // byte plus it: the last value matters only as a byte within a block.
    int32_t w[5];
    uint8_t lastByte;
    AudioHistory history;

    void start(const AudioChannel& v) {
        const int32_t* k = v.k;
        w[0] = k[0] + k[1];
        w[1] = k[2] - k[1];
        w[2] = k[3] - k[2];
        w[3] = -k[3];
        w[4] = k[4];
        lastByte = uint8_t(v.lastValue);
        // The deltas before the block: d[0] is e2, d[1] is e2 - e3, d[2] is e3 - e4.
        int16_t* e = history.deltas;
        e[3] = int16_t(v.lastDelta);
        e[2] = int16_t(v.d[0]);
        e[1] = int16_t(v.d[0] - v.d[1]);
        e[0] = int16_t(e[1] - v.d[2]);
    }

    // Leaves `v` as PredictAudioByte would after the block's first `count`
    // bytes; `crossing` holds the delta of the byte before each of them.
    void finish(AudioChannel& v, uint32_t count, const int16_t* crossing) {
        if (count == 0) return;
        const int16_t* e = history.deltas;
        // The last value whole: the prediction (0..255) minus the coded delta,
        // where the prediction is the byte plus the coded delta, cut to a byte.
        const uint8_t symbol = history.symbols[count - 1];
        v.lastValue = int32_t(uint8_t(lastByte + symbol)) - symbol;
        v.lastDelta = e[count + 3];
        v.d[0] = e[count + 2];
        v.d[1] = e[count + 2] - e[count + 1];
        v.d[2] = e[count + 1] - e[count];
        v.d[3] = e[count] - e[count - 1];
        std::memcpy(history.crossing, crossing, count * sizeof *crossing);
        AddAudioErrorSums(v.dif, history, count);
        v.byteCount += count;
        if ((v.byteCount & (AudioBlockBytes - 1)) == 0) AdaptAudioWeights(v);
    }
};

// Decodes a block of `frames` frames of `Channels` channels, starting with
// channel 0. Returns the bytes produced: fewer than the block's when a table
// switch came (the switch symbol is taken). The input must hold the block's
// bits: at most rar::MaxCodeLength per byte.
template <uint32_t Channels, class Sink>
uint32_t audioBlock(DecoderState& d, BitCursor& in, Sink& sink, int32_t& channelDelta, uint32_t frames) {
    BlockChannel channels[Channels];
    for (uint32_t k = 0; k < Channels; k++) channels[k].start(d.channels[k]);
    const int32_t before = channelDelta;
    int32_t c = channelDelta;
    // With one channel, its last delta; a register copy of what the history
    // holds, which spares the prediction a read of the byte just stored.
    int32_t own = channels[0].history.deltas[3];
    uint32_t frame = 0, channel = 0;
    bool switched = false;
    for (; frame < frames && !switched; frame++) {
#pragma GCC unroll 4
        for (channel = 0; channel < Channels; channel++) {
            in.hold(16);
            const uint32_t symbol = in.decode(d.audioTables[channel]);
            if (symbol == rar::AudioTableSwitch) [[unlikely]] {
                switched = true;
                break;
            }
            BlockChannel& v = channels[channel];
            const int16_t* e = v.history.deltas + frame;
            const int32_t e1 = Channels == 1 ? own : e[3];
            const int32_t r = v.w[0] * e1 + v.w[1] * e[2] + v.w[2] * e[1] + v.w[3] * e[0] + v.w[4] * c;
            c = own = int8_t(uint8_t((r >> 3) - int32_t(symbol)));
            v.lastByte = uint8_t(v.lastByte + c);
            v.history.deltas[frame + 4] = int16_t(c);
            v.history.symbols[frame] = uint8_t(symbol);
            sink.literal(v.lastByte);
        }
    }
    // Bytes of each channel: all frames, or up to the switch.
    if (switched) frame--;
    // Channel 0's bytes follow the byte before the block, then the last
    // channel's bytes, of which there are `frame`.
    int16_t first[AudioBlockBytes];
    first[0] = int16_t(before);
    const uint32_t following = frame < AudioBlockBytes ? frame : AudioBlockBytes - 1;
    std::memcpy(first + 1, channels[Channels - 1].history.deltas + 4, following * sizeof *first);
    for (uint32_t k = 0; k < Channels; k++) {
        const uint32_t count = frame + (switched && k < channel ? 1 : 0);
        channels[k].finish(d.channels[k], count, k == 0 ? first : channels[k - 1].history.deltas + 4);
    }
    channelDelta = c;
    return frame * Channels + (switched ? channel : 0);
}

// The decoding loop of audio mode, like lzSteps: one byte per step, each
// channel in turn, or a block at a time where blocks can start.
template <class Sink>
int64_t audioSteps(ReaderState& s, Sink& target, int64_t owed) {
    DecoderState& d = s.decoder;
    Sink sink = target;
    BitCursor in = BitCursor::of(d);
    uint32_t checkpoint = checkpointOf(d);
    uint32_t channel = d.currentChannel;
    const uint32_t channelCount = d.channelCount;
    int32_t channelDelta = d.channelDelta;
    while (owed > 0) {
        if (channel == 0) {
            const uint32_t frames = AudioBlockBytes - (d.channels[0].byteCount & (AudioBlockBytes - 1));
            const uint32_t bytes = frames * channelCount;
            bool aligned = owed >= bytes && in.consumed() + bytes * rar::MaxCodeLength <= checkpoint;
            for (uint32_t k = 1; k < channelCount && aligned; k++)
                aligned = ((d.channels[k].byteCount ^ d.channels[0].byteCount) & (AudioBlockBytes - 1)) == 0;
            if (aligned) {
                uint32_t produced;
                switch (channelCount) {
                    case 1: produced = audioBlock<1>(d, in, sink, channelDelta, frames); break;
                    case 2: produced = audioBlock<2>(d, in, sink, channelDelta, frames); break;
                    case 3: produced = audioBlock<3>(d, in, sink, channelDelta, frames); break;
                    default: produced = audioBlock<4>(d, in, sink, channelDelta, frames); break;
                }
                owed -= produced;
                if (produced == bytes) continue;
                in.storeTo(d);
                d.currentChannel = produced % channelCount;
                d.channelDelta = channelDelta;
                target = sink;
                ReadCodeTables(s);
                return owed;
            }
        }
        if (in.consumed() > checkpoint && !inputLasts(s, in, checkpoint)) [[unlikely]]
            break;
        in.hold(16);
        const uint32_t symbol = in.decode(d.audioTables[channel]);
        if (symbol == rar::AudioTableSwitch) {
            in.storeTo(d);
            d.currentChannel = channel;
            d.channelDelta = channelDelta;
            target = sink;
            ReadCodeTables(s);
            return owed;
        }
        sink.literal(PredictAudioByte(d.channels[channel], channelDelta, symbol));
        if (++channel == channelCount) channel = 0;
        owed--;
    }
    in.storeTo(d);
    d.currentChannel = channel;
    d.channelDelta = channelDelta;
    target = sink;
    return owed;
}

// lzSteps into the requested entry's output block, as a function of its own:
// inlined into the entry's decoding with the other loops, its registers are
// allocated worse (archive_bench shows the difference). Entries passed over in
// solid archives (WindowSink) keep it inlined, which suits them.
[[gnu::noinline]] int64_t lzStepsApart(ReaderState& s, OutputSink& sink, int64_t owed) {
    return lzSteps(s, sink, owed);
}

// Decodes steps into `sink` while the entry owes bytes (`owed`) and the input
// lasts; returns what is still owed, below 0 when the last match ran past the
// entry's end. Sets inputExhausted when a step would read beyond the packed
// data. Each table switch may change the mode.
template <class Sink>
int64_t decodeSteps(ReaderState& s, Sink& sink, int64_t owed) {
    DecoderState& d = s.decoder;
    while (owed > 0 && !d.inputExhausted)
        if (d.audioMode) owed = audioSteps(s, sink, owed);
        else if constexpr (std::is_same_v<Sink, OutputSink>) owed = lzStepsApart(s, sink, owed);
        else owed = lzSteps(s, sink, owed);
    return owed;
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

// Clears what a non-solid entry starts without: the window (only the part
// written since its last clearing), the write position, the old distances and
// the last match, the previous code lengths and the audio predictors. The code
// tables, the mode and the channel count stay: a non-solid entry reads a table
// set before its first symbol.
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
    ClearWindow(d);
}

uint64_t decodedBytes = 0;

void resetForEntry(ReaderState& s) {
    DecoderState& d = s.decoder;
    d.inputPosition = 0;
    d.inputBit = 0;
    d.inputExhausted = false;
    if (!(s.fileHeader.flags & rar::FileSolid)) ClearDecoderState(d);
}

// Reads `count` code lengths into d.lengths, coded against the previous
// set's with the table of code lengths just built. False when the input ends
// before them.
bool readCodeLengths(ReaderState& s, uint32_t count) {
    DecoderState& d = s.decoder;
    uint8_t* lengths = d.lengths;
    for (uint32_t i = 0; i < count;) {
        if (d.inputPosition > rar::RefillBeforeLength) refillInput(s, false);
        if (BitCursor::of(d).beyond(d.inputTop)) return false;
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
    return !BitCursor::of(d).beyond(d.inputTop);
}

}  // namespace

void ClearWindow(DecoderState& d) {
    // Only the bytes written since the last clearing can be other than zero.
    if (d.window) std::memset(d.window.get(), 0, d.windowFill);
    d.windowFill = 0;
}

void KeepInWindow(DecoderState& d, const uint8_t* bytes, uint32_t count) {
    const uint32_t kept = count < WindowSize ? count : WindowSize;
    const uint8_t* from = bytes + (count - kept);
    const uint32_t at = (d.writePosition + (count - kept)) & WindowMask;
    const uint32_t first = kept < WindowSize - at ? kept : WindowSize - at;
    std::memcpy(d.window.get() + at, from, first);
    std::memcpy(d.window.get(), from + first, kept - first);
    d.writePosition = (d.writePosition + count) & WindowMask;
    // A last match that ran past the block goes into the window whole, as
    // decoding the entry there writes it.
    WindowSink sink{d.window.get(), d.writePosition};
    sink.match(d.overrunLength, d.overrunDistance);
    d.writePosition = sink.position;
    const uint64_t written = uint64_t(count) + d.overrunLength + d.windowFill;
    d.windowFill = written < WindowSize ? uint32_t(written) : WindowSize;
    d.overrunLength = 0;
}

uint64_t DecodedByteCount() { return decodedBytes; }

void StartDecoder(DecoderState& d) {
    std::unique_ptr<uint8_t[]> window = std::move(d.window);
    d = DecoderState{};
    d.window = std::move(window);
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

    if (!readCodeLengths(s, count)) {
        d.inputExhausted = true;
        return;
    }

    const uint8_t* lengths = d.lengths;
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

// An entry ends in one of two ways:
// - It has produced its unpacked size (the bytes it owes reach 0 or, after a
//   final match longer than what was owed, below 0). A table set may then
//   follow in the packed data for the next solid entry, and is read. A final
//   match that runs past the end of the output block is not written, and is
//   logged as an overrun; the entry then fails its CRC check.
// - A step would read beyond the packed data (inputExhausted, also set when a
//   table set is cut short): the entry ends short, nothing more is read, and
//   the entry fails its CRC check.
void DecompressEntry(ReaderState& s) {
    DecoderState& d = s.decoder;
    resetForEntry(s);
    refillInput(s, true);
    if (!(s.fileHeader.flags & rar::FileSolid)) ReadCodeTables(s);

    const uint32_t size = s.fileHeader.unpackedSize;
    if (s.entryFound) {
        OutputSink sink{s.output, size, d.window.get(), d.writePosition};
        if (!d.inputExhausted) decodeSteps(s, sink, size);
        if (!d.inputExhausted) checkTrailingTables(s);
        if (sink.overrun) REPORT_PROBLEM(s, "Fatal! Buffer overrun during decompression!");
        d.overrunLength = sink.overrun ? sink.overrunLength : 0;
        d.overrunDistance = sink.overrunDistance;
        *s.outputSize = sink.produced;
        decodedBytes += sink.produced;
        return;
    }
    WindowSink sink{d.window.get(), d.writePosition};
    int64_t owed = size;
    if (!d.inputExhausted) owed = decodeSteps(s, sink, size);
    if (!d.inputExhausted) checkTrailingTables(s);
    d.writePosition = sink.position;
    decodedBytes += uint64_t(int64_t(size) - owed);
    const uint64_t written = uint64_t(int64_t(size) - owed) + d.windowFill;
    d.windowFill = written < WindowSize ? uint32_t(written) : WindowSize;
}
