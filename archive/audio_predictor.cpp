#include "archive/audio_predictor.h"

namespace {

// Eight error terms side by side. A term is at most 1024 + 255, so four of
// them fit a 16-bit lane.
typedef int16_t Lanes __attribute__((vector_size(16)));
typedef int8_t SignedBytes __attribute__((vector_size(8)));

Lanes load(const int16_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Lanes absolute(Lanes x) {
    const Lanes negated = -x;
    return x > negated ? x : negated;
}

// The eight lanes added up; each is at most four terms.
uint32_t laneSum(Lanes v) {
    typedef int32_t Wide __attribute__((vector_size(16)));
    const Lanes zero = {};
    const Lanes low = __builtin_shufflevector(v, zero, 0, 8, 1, 9, 2, 10, 3, 11);
    const Lanes high = __builtin_shufflevector(v, zero, 4, 12, 5, 13, 6, 14, 7, 15);
    Wide w;
    const Lanes both = low + high;  // pairs of lanes as 32-bit numbers
    std::memcpy(&w, &both, sizeof w);
    return uint32_t(w[0] + w[1] + w[2] + w[3]);
}

// A term as PredictAudioByte adds it, for the bytes outside whole stretches.
uint32_t term(int32_t d, int32_t x) { return uint32_t(std::abs(d + x)); }

}  // namespace

void AddAudioErrorSums(uint32_t* dif, const AudioHistory& history, uint32_t count) {
    const int16_t* e = history.deltas;  // e[j + 4] is the delta of byte j
    if (count == AudioBlockBytes) {
        // The stretch in four groups of eight bytes; each sum is added up in
        // lanes over the groups, then across them.
        constexpr int Groups = AudioBlockBytes / 8;
        Lanes d[Groups], e1[Groups], e2[Groups], e3[Groups];
        Lanes sums = {};
        for (int g = 0; g < Groups; g++) {
            SignedBytes symbols;
            std::memcpy(&symbols, history.symbols + 8 * g, sizeof symbols);
            d[g] = __builtin_convertvector(symbols, Lanes) * 8;
            e1[g] = load(e + 8 * g + 3);
            e2[g] = load(e + 8 * g + 2);
            e3[g] = load(e + 8 * g + 1);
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
        add(dif + 7, [&](int g) { return e3[g] - load(e + 8 * g); });
        add(dif + 9, [&](int g) { return load(history.crossing + 8 * g); });
        return;
    }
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
