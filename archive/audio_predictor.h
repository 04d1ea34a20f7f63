// The adaptive linear predictor of the audio (multimedia) compression mode.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "archive/reader_state.h"

// The byte a delta of 0 would give on `channel`: the prediction from the
// deltas as the next byte shifts them in. Changes nothing.
inline int32_t AudioPrediction(const AudioChannel& v, int32_t channelDelta) {
    const int32_t p = 8 * v.lastValue + v.k[0] * v.lastDelta + v.k[1] * (v.lastDelta - v.d[0]) +
                      v.k[2] * v.d[1] + v.k[3] * v.d[2] + v.k[4] * channelDelta;
    return (p >> 3) & 0xFF;
}

// Every 32 bytes of a channel: the smallest error sum (the lower index on a
// tie) moves one weight a step, index 0 none; then the sums restart.
inline void AdaptAudioWeights(AudioChannel& v) {
    uint32_t smallest = v.dif[0];
    int index = 0;
    for (int i = 1; i < 11; i++) {
        if (v.dif[i] < smallest) {
            smallest = v.dif[i];
            index = i;
        }
    }
    for (uint32_t& sum : v.dif) sum = 0;
    if (index > 0) {
        int32_t& k = v.k[(index - 1) / 2];
        if (index & 1) {
            if (k >= -16) k--;
        } else {
            if (k < 16) k++;
        }
    }
}

// Turns a coded delta (0..255) into the next output byte of `channel`, and
// adapts the channel's weights every 32 bytes. `channelDelta` is the last delta
// of any channel; it is read and then replaced. Inline: the encoder runs it
// for every byte of an audio entry, and the decoder for bytes outside blocks.
// Four error sums as one vector: the sums are updated side by side.
typedef int32_t AudioSums __attribute__((vector_size(16)));

[[gnu::always_inline]] inline uint8_t PredictAudioByte(AudioChannel& v, int32_t& channelDelta, uint32_t delta) {
    const int32_t value = AudioPrediction(v, channelDelta) - int32_t(delta);
    v.byteCount++;
    const int32_t d1 = v.lastDelta, d2 = v.lastDelta - v.d[0], d3 = v.d[1], d4 = v.d[2];
    v.d[3] = d4;
    v.d[2] = d3;
    v.d[1] = d2;
    v.d[0] = d1;

    // dif[0] += |d|, then per compared value x (D1..D4 and the last delta of
    // any channel) dif[2i + 1] += |d - x| and dif[2i + 2] += |d + x|; the
    // twelfth lane adds |d|, never read.
    const int32_t d = int32_t(int8_t(uint8_t(delta))) * 8;
    const int32_t c = channelDelta;
    const AudioSums dd = {d, d, d, d};
    const AudioSums x[3] = {dd + AudioSums{0, -d1, d1, -d2}, dd + AudioSums{d2, -d3, d3, -d4},
                            dd + AudioSums{d4, -c, c, 0}};
    for (int i = 0; i < 3; i++) {
        AudioSums sums;
        std::memcpy(&sums, v.dif + 4 * i, sizeof sums);
        sums += x[i] < 0 ? -x[i] : x[i];
        std::memcpy(v.dif + 4 * i, &sums, sizeof sums);
    }

    v.lastDelta = channelDelta = int8_t(uint8_t(value - v.lastValue));
    v.lastValue = value;

    if ((v.byteCount & 0x1F) == 0) AdaptAudioWeights(v);
    return uint8_t(value);
}

// --- Error sums after the fact ---------------------------------------------------
//
// Within a channel's 32 bytes the weights stay as they are, and every value the
// error sums compare with follows from the channel's deltas (the signed byte by
// which each output byte differs from the channel's previous one) and the
// delta of the byte before (of any channel). A decoder that keeps these can
// add the sums up once at the end of the 32 bytes, side by side over the bytes.

constexpr uint32_t AudioBlockBytes = 32;  // bytes of a channel between adaptations

// A stretch of one channel's bytes, at most AudioBlockBytes, as the error sums
// need it.
struct AudioHistory {
    // [0..3]: the channel's last four deltas before the stretch, oldest first;
    // then the delta of each byte of the stretch.
    int16_t deltas[4 + AudioBlockBytes];
    int16_t crossing[AudioBlockBytes];  // before each byte: the delta of the byte before it
    uint8_t symbols[AudioBlockBytes];   // the coded delta of each byte
};

// The vectors a whole stretch is added up with: the widest the processor has
// (16-bit lanes, sixteen with AVX2), or eight lanes, which every x86-64
// processor has; the tests compare both.
enum class AudioVectors { Widest, Eight };

// Adds the error sums of the first `count` bytes of `history` to `dif`: what
// PredictAudioByte adds byte by byte over the same bytes.
void AddAudioErrorSums(uint32_t* dif, const AudioHistory& history, uint32_t count,
                       AudioVectors vectors = AudioVectors::Widest);
