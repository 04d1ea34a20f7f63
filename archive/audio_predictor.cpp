#include "archive/audio_predictor.h"

// The 32-byte vectors never cross a call: everything working on them is
// inlined into the one function compiled for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Error terms side by side, eight to a 16-byte vector or sixteen to a 32-byte
// one. A term is at most 1024 + 255, so four of them fit a 16-bit lane.
template <int Width>
struct Vectors;
template <>
struct Vectors<8> {
    typedef int16_t Lanes __attribute__((vector_size(16)));
    typedef int8_t Bytes __attribute__((vector_size(8)));
};
template <>
struct Vectors<16> {
    typedef int16_t Lanes __attribute__((vector_size(32)));
    typedef int8_t Bytes __attribute__((vector_size(16)));
};
typedef Vectors<8>::Lanes Lanes8;

template <class Lanes>
[[gnu::always_inline]] inline Lanes load(const int16_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class Lanes>
[[gnu::always_inline]] inline Lanes absolute(Lanes x) {
    const Lanes negated = -x;
    return x > negated ? x : negated;
}

// Eight lanes of at most eight terms each, added up.
[[gnu::always_inline]] inline uint32_t laneSum(Lanes8 v) {
    typedef int32_t Wide __attribute__((vector_size(16)));
    const Lanes8 zero = {};
    const Lanes8 low = __builtin_shufflevector(v, zero, 0, 8, 1, 9, 2, 10, 3, 11);
    const Lanes8 high = __builtin_shufflevector(v, zero, 4, 12, 5, 13, 6, 14, 7, 15);
    Wide w;
    const Lanes8 both = low + high;  // pairs of lanes as 32-bit numbers
    std::memcpy(&w, &both, sizeof w);
    return uint32_t(w[0] + w[1] + w[2] + w[3]);
}
[[gnu::always_inline]] inline uint32_t laneSum(Vectors<16>::Lanes v) {
    return laneSum(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7) +
                   __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15));
}

// The sums of a whole stretch, in groups of Width bytes: each sum is added
// up in lanes over the groups, then across them.
template <int Width>
[[gnu::always_inline]] inline void addStretchSums(uint32_t* dif, const AudioHistory& history) {
    typedef typename Vectors<Width>::Lanes Lanes;
    constexpr int Groups = AudioBlockBytes / Width;
    const int16_t* e = history.deltas;  // e[j + 4] is the delta of byte j
    Lanes d[Groups], e1[Groups], e2[Groups], e3[Groups];
    Lanes sums = {};
    for (int g = 0; g < Groups; g++) {
        typename Vectors<Width>::Bytes symbols;
        std::memcpy(&symbols, history.symbols + Width * g, sizeof symbols);
        d[g] = __builtin_convertvector(symbols, Lanes) * 8;
        e1[g] = load<Lanes>(e + Width * g + 3);
        e2[g] = load<Lanes>(e + Width * g + 2);
        e3[g] = load<Lanes>(e + Width * g + 1);
        sums += absolute(d[g]);
    }
    dif[0] += laneSum(sums);
    // x as a function of the group, for each compared value in turn.
    const auto add = [&](uint32_t* pair, auto x) {
        Lanes minus = {}, plus = {};
        for (int g = 0; g < Groups; g++) {
            const Lanes xg = x(g);
            minus += absolute(d[g] - xg);
            plus += absolute(d[g] + xg);
        }
        pair[0] += laneSum(minus);
        pair[1] += laneSum(plus);
    };
    add(dif + 1, [&](int g) { return e1[g]; });
    add(dif + 3, [&](int g) { return e1[g] - e2[g]; });
    add(dif + 5, [&](int g) { return e2[g] - e3[g]; });
    add(dif + 7, [&](int g) { return e3[g] - load<Lanes>(e + Width * g); });
    add(dif + 9, [&](int g) { return load<Lanes>(history.crossing + Width * g); });
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen lanes where the processor has AVX2: half the vector work.
[[gnu::target("avx2")]] void addStretchSumsAvx2(uint32_t* dif, const AudioHistory& history) {
    addStretchSums<16>(dif, history);
}
#endif

// A term as PredictAudioByte adds it, for the bytes outside whole stretches.
uint32_t term(int32_t d, int32_t x) { return uint32_t(std::abs(d + x)); }

}  // namespace

void AddAudioErrorSums(uint32_t* dif, const AudioHistory& history, uint32_t count, AudioVectors vectors) {
    if (count == AudioBlockBytes) {
#if defined(__x86_64__) || defined(__i386__)
        if (vectors == AudioVectors::Widest && __builtin_cpu_supports("avx2")) {
            addStretchSumsAvx2(dif, history);
            return;
        }
#endif
        addStretchSums<8>(dif, history);
        return;
    }
    const int16_t* e = history.deltas;
    for (uint32_t j = 0; j < count; j++) {
        const int32_t d = int32_t(int8_t(history.symbols[j])) * 8;
        const int32_t e1 = e[j + 3], e2 = e[j + 2], e3 = e[j + 1], e4 = e[j];
        const int32_t x[5] = {e1, e1 - e2, e2 - e3, e3 - e4, history.crossing[j]};
        dif[0] += term(d, 0);
        for (int i = 0; i < 5; i++) {
            dif[2 * i + 1] += term(d, -x[i]);
            dif[2 * i + 2] += term(d, x[i]);
        }
    }
}
