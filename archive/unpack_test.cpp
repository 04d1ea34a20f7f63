#include "archive/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "packer/audio_encoder.h"
#include "archive/audio_predictor.h"
#include "archive/extract.h"
#include "testkit/test_fixtures.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using fixture::Bytes;
using fixture::StreamWriter;

namespace {

// The output model: literals append, matches copy from `distance` back, with
// zeros before the first byte. A distance of 0 reads the cleared window.
struct Model {
    Bytes out;
    void literal(uint8_t b) { out.push_back(b); }
    void copy(uint32_t length, uint32_t distance) {
        for (uint32_t i = 0; i < length; i++) {
            const size_t at = out.size();
            out.push_back(distance != 0 && at >= distance ? out[at - distance] : 0);
        }
    }
};

struct Result {
    bool ok;
    Bytes bytes;
    std::string problem;
};

Result extract(const Bytes& archiveBytes, const char* name) {
    MemoryArchive archive{archiveBytes.data(), uint32_t(archiveBytes.size()), 0};
    uint8_t* out = nullptr;
    uint32_t size = 0;
    const ExtractResult result = ExtractNamedEntry(&out, &size, name, &archive, nullptr);
    Result r{result.ok, {}, {}};
    if (r.ok) r.bytes.assign(out, out + size);
    if (result.problem) r.problem = result.problem;
    std::free(out);
    return r;
}

fixture::Entry compressed(const std::string& name, const Bytes& data, const Bytes& stream, uint16_t flags = 0) {
    return {.name = name, .data = data, .packed = stream, .method = rar::MethodFastest, .flags = flags};
}

// Byte `t` of a noisy wave, slower on lower channels: sound whose predictor
// weights move.
uint8_t waveByte(size_t t, uint32_t channel, std::mt19937& rng) {
    return uint8_t(100 * std::sin(double(t) * (0.01 + 0.003 * channel)) + rng() % 5);
}

// Builds a solid archive of two entries, the second going on from the first,
// and checks that both extract as given.
void expectSolidPair(const Bytes& one, const Bytes& oneStream, const Bytes& two, const Bytes& twoStream) {
    const Bytes archive = fixture::BuildArchive(
        {compressed("one", one, oneStream), compressed("two", two, twoStream, rar::FileSolid)}, {.solid = true});
    EXPECT_EQ(extract(archive, "one").bytes, one);
    const Result r = extract(archive, "two");
    EXPECT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.bytes, two);
}

}  // namespace

TEST(Decompressor, LzMatchesFollowTheModel) {
    struct Step {
        enum Kind { Literal, NewMatch, Old, Repeat, Short } kind;
        uint32_t a = 0, b = 0;  // literal byte; length and distance; back and coded length
    };
    const std::vector<std::vector<Step>> programs = {
        // distance 1, length 10 repeats the byte before
        {{Step::Literal, 'a'}, {Step::NewMatch, 10, 1}},
        // a match reaching before the first byte copies zeros
        {{Step::NewMatch, 5, 100}, {Step::Literal, 'z'}},
        // old distances: 257 is the latest, 260 the fourth latest
        {{Step::Literal, 'a'}, {Step::Literal, 'b'}, {Step::Literal, 'c'}, {Step::Literal, 'd'},
         {Step::NewMatch, 3, 4}, {Step::NewMatch, 4, 3}, {Step::NewMatch, 5, 2}, {Step::NewMatch, 3, 1},
         {Step::Old, 1, 4}, {Step::Old, 4, 3}, {Step::Repeat}, {Step::Short, 5}},
        // an old distance not yet stored is 0: the match reads the bytes it
        // writes, zeros from the cleared window
        {{Step::Literal, 'x'}, {Step::Old, 2, 3}, {Step::Literal, 'y'}},
        // long distances lengthen matches: 8192 by one, 262144 by two
        {{Step::Literal, 'q'}, {Step::NewMatch, 258, 1}, {Step::NewMatch, 200, 1}, {Step::NewMatch, 7, 8192},
         {Step::NewMatch, 9, 262144}, {Step::Short, 256}, {Step::Old, 2, 2}},
    };
    for (size_t p = 0; p < programs.size(); p++) {
        StreamWriter w;
        w.defaultLzTables();
        Model m;
        std::vector<uint32_t> ring;
        uint32_t lastLength = 0, lastDistance = 0;
        for (const Step& s : programs[p]) {
            switch (s.kind) {
            case Step::Literal:
                w.literal(uint8_t(s.a));
                m.literal(uint8_t(s.a));
                break;
            case Step::NewMatch:
                // Fill with literals until the distance is inside the output when it is a long one.
                while (s.b > 1000 && m.out.size() < s.b) {
                    w.newMatch(258, 1);
                    m.copy(258, 1);
                }
                w.newMatch(s.a, s.b);
                m.copy(s.a, s.b);
                ring.push_back(s.b), lastLength = s.a, lastDistance = s.b;
                break;
            case Step::Old: {
                const uint32_t distance = ring.size() >= s.a ? ring[ring.size() - s.a] : 0;
                uint32_t length = s.b + (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000);
                w.oldDistance(s.a, s.b);
                m.copy(length, distance);
                ring.push_back(distance), lastLength = length, lastDistance = distance;
                break;
            }
            case Step::Repeat:
                w.repeatLastMatch();
                m.copy(lastLength, lastDistance);
                ring.push_back(lastDistance);
                break;
            case Step::Short:
                w.shortMatch(s.a);
                m.copy(2, s.a);
                ring.push_back(s.a), lastLength = 2, lastDistance = s.a;
                break;
            }
        }
        const Bytes archive = fixture::BuildArchive({compressed("x", m.out, w.finish())});
        const Result r = extract(archive, "x");
        EXPECT_TRUE(r.ok) << "program " << p << ": " << r.problem;
        EXPECT_EQ(r.bytes, m.out) << "program " << p;
    }
}

// Matches at every distance from 1 to 20 and at lengths around the sizes of
// whole-word copies, each followed by a literal that overwrites what a wide
// copy may have written past the match; and entries that end on a match with
// no room or little room after it.
TEST(Decompressor, MatchCopiesAtEveryShortDistance) {
    for (const uint32_t tail : {0u, 1u, 7u, 8u, 14u, 15u, 16u}) {
        StreamWriter w;
        w.defaultLzTables();
        Model m;
        for (uint32_t i = 0; i < 20; i++) w.literal(uint8_t('a' + i)), m.literal(uint8_t('a' + i));
        for (uint32_t distance = 1; distance <= 20; distance++) {
            for (const uint32_t length : {3u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 100u}) {
                w.newMatch(length, distance);
                m.copy(length, distance);
                const uint8_t mark = uint8_t(distance * 7 + length);
                w.literal(mark);
                m.literal(mark);
            }
        }
        w.newMatch(13, 9);
        m.copy(13, 9);
        for (uint32_t i = 0; i < tail; i++) w.literal(uint8_t('A' + i)), m.literal(uint8_t('A' + i));
        const Bytes archive = fixture::BuildArchive({compressed("x", m.out, w.finish())});
        const Result r = extract(archive, "x");
        EXPECT_TRUE(r.ok) << "tail " << tail << ": " << r.problem;
        EXPECT_EQ(r.bytes, m.out) << "tail " << tail;
    }
}

TEST(Decompressor, TableSetsAndEmptyEntries) {
    // An entry of size 0 reads its tables and produces nothing.
    StreamWriter empty;
    empty.defaultLzTables();
    // A second table set sent as differences to the first (bit 14 set), then
    // one sent without them.
    StreamWriter w;
    w.defaultLzTables();
    w.literal('A');
    w.tableSwitch();
    std::vector<uint8_t> lengths(rar::LzLengthCount, 0);
    for (uint32_t s = 0; s < 256; s++) lengths[s] = 10;
    lengths[rar::TableSwitch] = 9, lengths[rar::FirstNewMatch] = 9;
    for (uint32_t s = 0; s < rar::DistanceAlphabet; s++) lengths[rar::MainAlphabet + s] = 6;
    for (uint32_t s = 0; s < rar::RepeatLengthAlphabet; s++) lengths[rar::MainAlphabet + rar::DistanceAlphabet + s] = 5;
    w.lzTables(lengths, true);
    w.literal('B');
    w.tableSwitch();
    w.lzTables(lengths, false);
    w.literal('C');
    const Bytes archive = fixture::BuildArchive({
        compressed("empty", {}, empty.finish()),
        compressed("abc", fixture::BytesOf("ABC"), w.finish()),
    });
    EXPECT_TRUE(extract(archive, "empty").ok);
    EXPECT_TRUE(extract(archive, "empty").bytes.empty());
    EXPECT_EQ(extract(archive, "abc").bytes, fixture::BytesOf("ABC"));
}

TEST(Decompressor, SolidEntriesDecodeTheSameWhetherRequestedOrPassedOver) {
    StreamWriter first;
    first.defaultLzTables();
    Model m;
    for (uint8_t c : std::string("solid archive ")) first.literal(c), m.literal(c);
    const Bytes one = m.out;
    // The second entry keeps the tables and reaches back into the first.
    StreamWriter second;
    second.bits = fixture::BitWriter{};
    second.defaultLzTables();  // to set its codes; the bits are discarded below
    second.bits = fixture::BitWriter{};
    second.newMatch(14, 14);
    second.literal('!');
    const Bytes two = {'s', 'o', 'l', 'i', 'd', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e', ' ', '!'};
    const Bytes archive = fixture::BuildArchive(
        {compressed("one", one, first.finish()), compressed("two", two, second.finish(), rar::FileSolid)},
        {.solid = true});
    EXPECT_EQ(extract(archive, "one").bytes, one);
    EXPECT_EQ(extract(archive, "two").bytes, two);
    EXPECT_EQ(extract(archive, "one").bytes, one);
}

TEST(Decompressor, AnEntryWithoutTheSolidFlagStartsFromAClearedWindow) {
    // The first entry, passed over, writes the window's first bytes; the
    // second starts afresh, and a match of distance 0 (its ring of old
    // distances is empty) reads the window where it writes: zeros again.
    StreamWriter first;
    first.defaultLzTables();
    for (uint8_t c : std::string("written")) first.literal(c);
    StreamWriter second;
    second.defaultLzTables();
    second.oldDistance(1, 4);
    second.literal('!');
    const Bytes two = {0, 0, 0, 0, '!'};
    const Bytes archive = fixture::BuildArchive(
        {compressed("one", fixture::BytesOf("written"), first.finish()), compressed("two", two, second.finish())},
        {.solid = true});
    const Result r = extract(archive, "two");
    EXPECT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.bytes, two);
    // The next extraction starts from zeros too, even where the last one
    // wrote.
    const Bytes alone = fixture::BuildArchive({compressed("two", two, second.finish())});
    const Result next = extract(alone, "two");
    EXPECT_TRUE(next.ok) << next.problem;
    EXPECT_EQ(next.bytes, two);
}

TEST(Decompressor, DamagedStreamsFailAndEnd) {
    StreamWriter w;
    w.defaultLzTables();
    w.literal('a');
    w.newMatch(10, 1);
    const Bytes stream = w.finish();
    const Bytes data(11, 'a');
    const Bytes archive = fixture::BuildArchive({
        // the final match passes the entry's size
        {.name = "overrun", .data = Bytes(3, 'a'), .packed = stream, .method = rar::MethodFastest},
        // the packed data ends in the middle of the tables
        {.name = "cut", .data = data, .packed = Bytes(stream.begin(), stream.begin() + 20), .method = rar::MethodFastest},
        // no packed data at all, and a size the input cannot give
        {.name = "nothing", .data = data, .packed = Bytes{}, .method = rar::MethodFastest,
         .unpackedSize = 0x7FFFFFFF},
    });
    const Result overrun = extract(archive, "overrun");
    EXPECT_FALSE(overrun.ok);
    EXPECT_EQ(overrun.problem, "Fatal! Buffer overrun during decompression!");
    const Result cut = extract(archive, "cut");
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.problem, "CRC32 error - file couldn't be decompressed correctly!");
    EXPECT_FALSE(extract(archive, "nothing").ok);
}

namespace {

// LZ lengths that code the literals 'a' to 'g' in 8 bits and 'p' in 4, and
// nothing else: what the code-length programs below stand for.
std::vector<uint8_t> lettersOnly() {
    std::vector<uint8_t> lengths(rar::LzLengthCount, 0);
    for (uint32_t s = 'a'; s <= 'g'; s++) lengths[s] = 8;
    lengths['p'] = 4;
    return lengths;
}

}  // namespace

// Code-length symbols 16 (repeat the length before, 3 to 6 times), 17 (3 to
// 10 zeros) and 18 (11 to 138 zeros) write whole lengths, not differences;
// a run that passes the last length stops there; a repeat at position 0
// repeats a zero, not the previous set's length.
TEST(Decompressor, CodeLengthRunsAndRepeats) {
    using L = fixture::LengthSymbol;
    const L zeros18{rar::LengthLongZeros, 127};  // 138 zeros
    struct Case {
        const char* what;
        bool afterFirstSet;  // the program follows firstSet, keeping its lengths
        std::vector<L> program;
    } cases[] = {
        {"long runs", false, {{18, 86}, {8}, {16, 3}, {17, 5}, {4}, zeros18, zeros18}},
        {"shortest and longest counts", false,
         {{17, 0}, {17, 7}, {18, 0}, {18, 62}, {8}, {16, 0}, {16, 0}, {17, 5}, {4}, zeros18, zeros18}},
        // Symbols 0 to 5 had codes of 3 bits, shorter than any letter's: had
        // they kept them, every letter's code would change.
        {"repeat at position 0", true, {{16, 3}, {18, 80}, {8}, {16, 3}, {17, 5}, {4}, zeros18, zeros18}},
    };
    // A first set of eight 3-bit codes: the symbols 0 to 5, 'x' and the table switch.
    std::vector<uint8_t> firstSet(rar::LzLengthCount, 0);
    for (uint32_t s : {0u, 1u, 2u, 3u, 4u, 5u, uint32_t('x'), rar::TableSwitch}) firstSet[s] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamWriter w;
        Bytes expected;
        if (c.afterFirstSet) {
            w.lzTables(firstSet);
            w.literal('x');
            expected.push_back('x');
            w.tableSwitch();
        }
        w.lzTablesFrom(c.program, lettersOnly(), c.afterFirstSet);
        for (uint8_t b : std::string("bagpgap")) w.literal(b), expected.push_back(b);
        const Bytes archive = fixture::BuildArchive({compressed("runs", expected, w.finish())});
        const Result r = extract(archive, "runs");
        EXPECT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(r.bytes, expected);
    }
}

// A table set may follow the last symbol of an entry; the next solid entry
// starts with it, in either direction between the LZ and audio modes.
TEST(Decompressor, TablesAtTheEndOfAnEntryServeTheNextSolidEntry) {
    const uint32_t deltas[] = {3, 200, 17, 90, 0, 255};
    for (const bool fromLz : {true, false}) {
        SCOPED_TRACE(fromLz ? "LZ, then audio" : "audio, then LZ");
        StreamWriter first, second;
        AudioChannel channel;
        int32_t channelDelta = 0;
        Bytes one, two;
        if (fromLz) {
            first.defaultLzTables();
            for (uint8_t b : std::string("lz")) first.literal(b), one.push_back(b);
            first.tableSwitch();
            first.defaultAudioTables(1);
            second.defaultAudioTables(1);  // for its codes; the bits are dropped
            second.bits = fixture::BitWriter{};
            for (uint32_t d : deltas) second.audioDelta(0, d), two.push_back(PredictAudioByte(channel, channelDelta, d));
        } else {
            first.defaultAudioTables(1);
            for (uint32_t d : deltas) first.audioDelta(0, d), one.push_back(PredictAudioByte(channel, channelDelta, d));
            first.audioDelta(0, rar::AudioTableSwitch);
            first.lzTables(lettersOnly());
            second.lzTables(lettersOnly());
            second.bits = fixture::BitWriter{};
            for (uint8_t b : std::string("bagpgap")) second.literal(b), two.push_back(b);
        }
        expectSolidPair(one, first.finish(), two, second.finish());
    }
}

TEST(Decompressor, AudioChannelsTakeBytesInTurn) {
    for (uint32_t channels : {1u, 2u, 4u}) {
        StreamWriter w;
        w.defaultAudioTables(channels);
        AudioChannel model[4];
        int32_t channelDelta = 0;
        Bytes expected;
        for (uint32_t i = 0; i < 200; i++) {
            const uint32_t c = i % channels;
            const uint32_t delta = (i * 37 + c * 11) & 0xFF;
            w.audioDelta(c, delta);
            expected.push_back(PredictAudioByte(model[c], channelDelta, delta));
        }
        const Bytes archive = fixture::BuildArchive({compressed("wave", expected, w.finish())});
        EXPECT_EQ(extract(archive, "wave").bytes, expected) << channels << " channels";
    }
}

// The decoder takes audio a block at a time where every channel stands at the
// same place in its 32 bytes, and byte by byte elsewhere; either way its bytes
// are the predictor's, byte by byte. Each segment starts with a table set for
// its channel count; the switch to it comes from the channel whose turn it is.
// A wave per channel moves the weights, as real sound does; random deltas reach
// the largest error terms.
TEST(Decompressor, AudioEntriesFollowTheBytewisePredictor) {
    struct Segment {
        uint32_t channels, bytes;
    };
    struct Case {
        const char* what;
        std::vector<Segment> segments;
    } cases[] = {
        {"one channel", {{1, 3000}}},
        {"two channels", {{2, 3000}}},
        {"three channels", {{3, 3001}}},
        {"four channels", {{4, 2999}}},
        {"a switch in mid-frame and mid-block", {{4, 1030}, {4, 1500}}},
        {"a switch at the end of a block", {{4, 1024}, {4, 1000}}},
        {"channels out of step after a count change", {{2, 1001}, {4, 2000}, {1, 1000}}},
        {"fewer channels, then more", {{4, 2003}, {1, 1077}, {3, 1400}}},
        {"input refilled on the way", {{2, 60000}}},
    };
    for (const Case& c : cases) {
        for (const bool wave : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (wave ? ", waves" : ", random deltas"));
            std::mt19937 rng(7);
            StreamWriter w;
            AudioChannel model[4];
            int32_t channelDelta = 0;
            uint32_t channel = 0;
            Bytes expected;
            for (size_t i = 0; i < c.segments.size(); i++) {
                const Segment& segment = c.segments[i];
                if (i > 0) w.audioDelta(channel, rar::AudioTableSwitch);
                w.defaultAudioTables(segment.channels);
                if (channel >= segment.channels) channel = 0;
                for (uint32_t b = 0; b < segment.bytes; b++) {
                    const size_t t = expected.size();
                    const uint8_t byte = waveByte(t, channel, rng);
                    const uint32_t delta = wave ? EncodeAudioByte(model[channel], channelDelta, byte) : rng() & 0xFF;
                    if (!wave) PredictAudioByte(model[channel], channelDelta, delta);
                    w.audioDelta(channel, delta);
                    expected.push_back(uint8_t(model[channel].lastValue));
                    if (++channel == segment.channels) channel = 0;
                }
            }
            if (wave) {
                int32_t moved = 0;
                for (const AudioChannel& v : model) moved += std::abs(v.k[0]) + std::abs(v.k[4]);
                EXPECT_GT(moved, 0) << "the waves leave the weights where they started";
            }
            const Bytes archive = fixture::BuildArchive({compressed("wave", expected, w.finish())});
            const Result r = extract(archive, "wave");
            EXPECT_TRUE(r.ok) << r.problem;
            EXPECT_EQ(r.bytes, expected);
        }
    }
}

// A solid entry goes on with the predictors where the entry before left them,
// here in mid-frame and mid-block; the entry before is then decoded into the
// window only.
TEST(Decompressor, SolidAudioGoesOnInMidBlock) {
    std::mt19937 rng(3);
    StreamWriter first, second;
    AudioChannel model[4];
    int32_t channelDelta = 0;
    Bytes one, two;
    first.defaultAudioTables(4);
    second.defaultAudioTables(4);  // for its codes; the bits are dropped
    second.bits = fixture::BitWriter{};
    for (uint32_t i = 0; i < 1030 + 500; i++) {
        const uint8_t byte = waveByte(i, i % 4, rng);
        (i < 1030 ? first : second).audioDelta(i % 4, EncodeAudioByte(model[i % 4], channelDelta, byte));
        (i < 1030 ? one : two).push_back(byte);
    }
    expectSolidPair(one, first.finish(), two, second.finish());
}

TEST(AudioPredictor, WeightsMoveOneStepPer32BytesWithinRange) {
    AudioChannel v;
    int32_t channelDelta = 0;
    // From rest, a delta of 0 predicts 0.
    EXPECT_EQ(PredictAudioByte(v, channelDelta, 0), 0);
    EXPECT_EQ(PredictAudioByte(v, channelDelta, 5), uint8_t(-5));
    uint32_t seed = 7;
    for (int i = 2; i < 5000; i++) {
        const AudioChannel before = v;
        seed = seed * 1103515245u + 12345u;
        PredictAudioByte(v, channelDelta, (seed >> 16) & 0xFF);
        int moved = 0;
        for (int k = 0; k < 5; k++) {
            EXPECT_GE(v.k[k], -17);
            EXPECT_LE(v.k[k], 16);
            moved += std::abs(v.k[k] - before.k[k]);
        }
        EXPECT_LE(moved, (v.byteCount % 32 == 0) ? 1 : 0) << "byte " << i;
    }
}

// One byte of the predictor, each figure worked out by hand from the
// predictor's formulas: the shifted deltas, the prediction (shifted right
// arithmetically, then cut to a byte), the error sums, and the last value
// kept whole while the deltas are cut to signed bytes.
TEST(AudioPredictor, OneByteByHand) {
    struct Case {
        const char* what;
        int32_t k[5], d[4], lastDelta, lastValue, channelDelta;
        uint32_t delta;
        uint8_t output;
        int32_t d1, d2, d3, d4, newDelta, newValue;
        uint32_t dif[11];
    } cases[] = {
        // P = 800 + 1*3 + (-2)(-1) + 3(-1) + 0*2 + 2(-6) = 790; 790 >> 3 = 98;
        // value 98 - 10 = 88; D = 80.
        {"weights at work", {1, -2, 3, 0, 2}, {4, -1, 2, 5}, 3, 100, -6, 10, 88, 3, -1, -1, 2, -12, 88,
         {80, 77, 83, 81, 79, 81, 79, 78, 82, 86, 74}},
        // P = -24 >> 3 = -3, cut to 253; value 253 - 200 = 53; D = (int8)200 * 8 = -448.
        {"negative prediction, negative D", {}, {}, 0, -3, 0, 200, 53, 0, 0, 0, 0, 56, 53,
         {448, 448, 448, 448, 448, 448, 448, 448, 448, 448, 448}},
        // P = -1600 >> 3 = -200, cut to 56; value 50; 50 - (-200) = 250 is the delta -6.
        {"last value kept whole", {}, {}, 0, -200, 0, 6, 50, 0, 0, 0, 0, -6, 50,
         {48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioChannel v;
        std::copy(c.k, c.k + 5, v.k);
        std::copy(c.d, c.d + 4, v.d);
        v.lastDelta = c.lastDelta;
        v.lastValue = c.lastValue;
        int32_t channelDelta = c.channelDelta;
        EXPECT_EQ(PredictAudioByte(v, channelDelta, c.delta), c.output);
        EXPECT_EQ(v.d[0], c.d1);
        EXPECT_EQ(v.d[1], c.d2);
        EXPECT_EQ(v.d[2], c.d3);
        EXPECT_EQ(v.d[3], c.d4);
        EXPECT_EQ(v.lastDelta, c.newDelta);
        EXPECT_EQ(channelDelta, c.newDelta);
        EXPECT_EQ(v.lastValue, c.newValue);
        EXPECT_EQ(v.byteCount, 1u);
        for (int i = 0; i < 11; i++) EXPECT_EQ(v.dif[i], c.dif[i]) << "Dif[" << i << "]";
        for (int i = 0; i < 5; i++) EXPECT_EQ(v.k[i], c.k[i]) << "weights move only every 32 bytes";
    }
}

// The error sums added up after the fact, byte by byte for part of a stretch
// and side by side for a whole one (in eight lanes, and in the widest the
// processor has), are the sums PredictAudioByte adds byte by byte: from any
// deltas before the stretch, and with the largest terms.
TEST(AudioPredictor, ErrorSumsAfterTheFactMatchTheBytewiseOnes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 200; round++) {
        AudioChannel v;
        for (int32_t& k : v.k) k = int32_t(rng() % 34) - 17;
        const auto delta = [&] { return int32_t(int8_t(uint8_t(rng()))); };
        const int32_t e[4] = {delta(), delta(), delta(), delta()};  // oldest first
        v.lastDelta = e[3];
        v.d[0] = e[2];
        v.d[1] = e[2] - e[1];
        v.d[2] = e[1] - e[0];
        v.lastValue = int32_t(rng() % 511) - 255;
        int32_t channelDelta = delta();
        uint32_t expected[11] = {};
        AudioHistory history;
        for (int i = 0; i < 4; i++) history.deltas[i] = int16_t(e[i]);
        const uint32_t count = round % 2 ? AudioBlockBytes : 1 + rng() % AudioBlockBytes;
        // Round 0: the deltas that make the largest terms.
        for (uint32_t j = 0; j < count; j++) {
            const uint32_t symbol = round == 0 ? 0x80 : rng() & 0xFF;
            history.crossing[j] = int16_t(channelDelta);
            history.symbols[j] = uint8_t(symbol);
            // This byte's terms alone, from a copy that does not adapt.
            AudioChannel alone = v;
            alone.byteCount = 1;
            for (uint32_t& sum : alone.dif) sum = 0;
            int32_t before = channelDelta;
            PredictAudioByte(alone, before, symbol);
            for (int i = 0; i < 11; i++) expected[i] += alone.dif[i];
            PredictAudioByte(v, channelDelta, symbol);
            history.deltas[j + 4] = int16_t(v.lastDelta);
        }
        for (const AudioVectors vectors : {AudioVectors::Widest, AudioVectors::Eight}) {
            uint32_t dif[11] = {};
            AddAudioErrorSums(dif, history, count, vectors);
            for (int i = 0; i < 11; i++)
                ASSERT_EQ(dif[i], expected[i]) << "Dif[" << i << "] after " << count << " bytes"
                                               << (vectors == AudioVectors::Eight ? ", eight lanes" : ", widest lanes");
        }
    }
}

// Every 32nd byte the smallest error sum (the lower index on a tie) picks the
// weight to move: odd indexes lower K((i+1)/2) down to -17, even ones raise
// it up to 16, index 0 moves none; then all sums restart from 0. A zero delta
// from rest adds nothing to the sums, so the preset sums decide.
TEST(AudioPredictor, TheSmallestErrorSumMovesOneWeight) {
    struct Case {
        const char* what;
        int smallest, alsoSmallest;  // indexes given the sum 5 (-1: none)
        int32_t k[5];
        int32_t expected[5];
    } cases[] = {
        {"index 0 moves nothing", 0, -1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"index 1 lowers K1", 1, -1, {1, 2, 3, 4, 5}, {0, 2, 3, 4, 5}},
        {"index 2 raises K1", 2, -1, {1, 2, 3, 4, 5}, {2, 2, 3, 4, 5}},
        {"index 5 lowers K3", 5, -1, {1, 2, 3, 4, 5}, {1, 2, 2, 4, 5}},
        {"index 8 raises K4", 8, -1, {1, 2, 3, 4, 5}, {1, 2, 3, 5, 5}},
        {"index 9 lowers K5", 9, -1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 4}},
        {"index 10 raises K5", 10, -1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}},
        {"a tie goes to the lower index", 4, 3, {1, 2, 3, 4, 5}, {1, 1, 3, 4, 5}},
        {"lowered from -16 to -17", 1, -1, {-16, 0, 0, 0, 0}, {-17, 0, 0, 0, 0}},
        {"not below -17", 1, -1, {-17, 0, 0, 0, 0}, {-17, 0, 0, 0, 0}},
        {"raised from 15 to 16", 2, -1, {15, 0, 0, 0, 0}, {16, 0, 0, 0, 0}},
        {"not above 16", 2, -1, {16, 0, 0, 0, 0}, {16, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const uint32_t before : {31u, 30u}) {  // the 32nd byte, and one before it
            AudioChannel v;
            std::copy(c.k, c.k + 5, v.k);
            v.byteCount = before;
            for (uint32_t& sum : v.dif) sum = 9;
            v.dif[c.smallest] = 5;
            if (c.alsoSmallest >= 0) v.dif[c.alsoSmallest] = 5;
            int32_t channelDelta = 0;
            EXPECT_EQ(PredictAudioByte(v, channelDelta, 0), 0);
            const bool adapts = before == 31;
            for (int i = 0; i < 5; i++) EXPECT_EQ(v.k[i], adapts ? c.expected[i] : c.k[i]) << "K" << i + 1;
            for (int i = 0; i < 11; i++)
                EXPECT_EQ(v.dif[i], adapts ? 0u : (i == c.smallest || i == c.alsoSmallest ? 5u : 9u));
        }
    }
}
