/*
 * Turns a block's symbol counts into Huffman tables and writes them in the compact form the
 * decoder reads. BuildTableSet derives lengths and codes, PlanTables prices two ways of sending
 * the lengths, and WriteTables emits the chosen one and stores the set in the encoder state. That
 * state links the calls: its previous lengths are the base of the next plan, so a plan holds only
 * until the next WriteTables. The switch and filler functions use the codes of the set stored
 * last.
 */
#include "packer/table_sets.h"

#include <algorithm>
#include <cstring>

#include "packer/huffman_encoder.h"

using namespace rar;

namespace {

// Makes sure the table set can code the table switch and has at least two
// codes (a lone code of length 1 would leave half the code space unused,
// which some decoders refuse).
void ReserveSwitch(uint32_t* counts, uint32_t alphabet, uint32_t switchSymbol) {
    counts[switchSymbol]++;
    uint32_t used = 0;
    for (uint32_t s = 0; s < alphabet; s++) used += counts[s] != 0;
    // With fewer than two symbols in use, only the switch is counted, so its partner can be symbol
    // 0, or symbol 1 when the switch itself is 0.
    if (used < 2) counts[switchSymbol == 0 ? 1 : 0]++;
}

// Walks the lengths greedily, turning runs into repeat symbols and the rest into differences from
// `base`, which must hold at least lengthCount entries.
std::vector<LengthCode> LengthSymbols(const TableSet& tables, const uint8_t* base) {
    std::vector<LengthCode> out;
    const uint32_t n = tables.lengthCount;
    uint32_t i = 0;
    while (i < n) {
        const uint8_t len = tables.lengths[i];
        uint32_t run = 1;
        while (i + run < n && tables.lengths[i + run] == len) run++;
        if (len == 0 && run >= LongZerosBase) {
            // A run longer than the extra bits can express is cut here; the next pass measures
            // what is left and codes it afresh.
            run = std::min<uint32_t>(run, LongZerosBase + (1u << LongZerosBits) - 1);
            out.push_back({LengthLongZeros, static_cast<uint8_t>(run - LongZerosBase)});
            i += run;
        } else if (len == 0 && run >= ShortZerosBase) {
            run = std::min<uint32_t>(run, ShortZerosBase + (1u << ShortZerosBits) - 1);
            out.push_back({LengthShortZeros, static_cast<uint8_t>(run - ShortZerosBase)});
            i += run;
        } else if (len != 0 && i > 0 && tables.lengths[i - 1] == len && run >= RepeatPreviousBase) {
            // The repeat refers to the length just before in this same set, not to `base`. The
            // first of several equal lengths therefore goes out as a difference and only the
            // others can be repeated.
            run = std::min<uint32_t>(run, RepeatPreviousBase + (1u << RepeatPreviousBits) - 1);
            out.push_back({LengthRepeatPrevious, static_cast<uint8_t>(run - RepeatPreviousBase)});
            i += run;
        } else {
            // The difference wraps modulo 16: length 2 over base 5 gives 13, and 5 + 13 = 18 wraps
            // back to 2. Over a base of zeros it is the length itself.
            out.push_back({static_cast<uint8_t>((len - base[i]) & 15), 0});
            i++;
        }
    }
    return out;
}

inline uint32_t LengthExtraBits(uint8_t symbol) {
    return symbol == LengthRepeatPrevious ? RepeatPreviousBits
           : symbol == LengthShortZeros   ? ShortZerosBits
           : symbol == LengthLongZeros    ? LongZerosBits
                                          : 0;
}

}  // namespace

void BuildTableSet(const Frequencies& frequencies, bool audio, uint32_t channels, TableSet& tables) {
    tables.audio = audio;
    tables.channelCount = channels;
    std::memset(tables.lengths, 0, sizeof tables.lengths);
    // Works on a copy because ReserveSwitch raises counts, and the caller's frequencies must keep
    // the block's real numbers.
    Frequencies counted = frequencies;
    if (audio) {
        tables.lengthCount = channels * AudioAlphabet;
        for (uint32_t ch = 0; ch < channels; ch++) {
            // Each channel has its own table and its own switch symbol, so every one gets the
            // reservation; channels × AudioAlphabet must fit within the counts.
            uint32_t* counts = counted.counts.data() + ch * AudioAlphabet;
            ReserveSwitch(counts, AudioAlphabet, AudioTableSwitch);
            BuildCodeLengths(counts, AudioAlphabet, MaxCodeLength, tables.lengths + ch * AudioAlphabet);
        }
    } else {
        tables.lengthCount = LzLengthCount;
        // Only the main table carries the switch in LZ mode; the distance and repeat tables are
        // built from their counts as they are.
        ReserveSwitch(counted.counts.data(), MainAlphabet, TableSwitch);
        BuildCodeLengths(counted.counts.data(), MainAlphabet, MaxCodeLength, tables.lengths);
        BuildCodeLengths(counted.counts.data() + DistanceTableStart, DistanceAlphabet, MaxCodeLength,
                         tables.lengths + DistanceTableStart);
        BuildCodeLengths(counted.counts.data() + RepeatTableStart, RepeatLengthAlphabet, MaxCodeLength,
                         tables.lengths + RepeatTableStart);
    }
    if (audio) {
        for (uint32_t ch = 0; ch < channels; ch++)
            BuildCanonicalCodes(tables.lengths + ch * AudioAlphabet, AudioAlphabet, tables.codes + ch * AudioAlphabet);
    } else {
        BuildCanonicalCodes(tables.lengths, MainAlphabet, tables.codes);
        BuildCanonicalCodes(tables.lengths + DistanceTableStart, DistanceAlphabet, tables.codes + DistanceTableStart);
        BuildCanonicalCodes(tables.lengths + RepeatTableStart, RepeatLengthAlphabet, tables.codes + RepeatTableStart);
    }
}

// Codes the lengths against both bases and keeps the plan with fewer bits. Zeros are tried first
// and only a strictly smaller total replaces them, so a tie goes to zeros.
TablePlan PlanTables(const EncoderState& state, const TableSet& tables) {
    static const uint8_t zeros[MaxLengthCount] = {};
    TablePlan best;
    best.bits = UINT64_MAX;
    for (const bool keep : {false, true}) {
        // Every new length needs a base entry, so a shorter previous set, as after audio with few
        // channels, cannot serve.
        if (keep && state.previousCount < tables.lengthCount) continue;
        TablePlan plan;
        plan.keepPrevious = keep;
        plan.codes = LengthSymbols(tables, keep ? state.previousLengths : zeros);
        uint32_t counts[CodeLengthAlphabet] = {};
        uint64_t extra = 0;
        for (const LengthCode& code : plan.codes) {
            counts[code.symbol]++;
            extra += LengthExtraBits(code.symbol);
        }
        BuildCodeLengths(counts, CodeLengthAlphabet, MaxCodeLength, plan.codeLengths);
        // Adds up the fields WriteTables puts, in its order; a change to the written form has to
        // be made in both places.
        plan.bits = TablesHeaderBits + (tables.audio ? TablesChannelBits : 0) + CodeLengthAlphabet * CodeLengthBits +
                    CodedBits(counts, plan.codeLengths, CodeLengthAlphabet) + extra;
        if (plan.bits < best.bits) best = std::move(plan);
    }
    return best;
}

void WriteTables(BitWriter& writer, EncoderState& state, const TableSet& tables, const TablePlan& plan) {
    // Bit 1 marks audio and bit 0 kept lengths, so an audio set coded against the previous one
    // writes 3.
    PutBits(writer, (tables.audio ? 2u : 0u) | (plan.keepPrevious ? 1u : 0u), TablesHeaderBits);
    if (tables.audio) PutBits(writer, tables.channelCount - 1, TablesChannelBits);
    for (uint32_t i = 0; i < CodeLengthAlphabet; i++) PutBits(writer, plan.codeLengths[i], CodeLengthBits);
    uint16_t codes[CodeLengthAlphabet];
    BuildCanonicalCodes(plan.codeLengths, CodeLengthAlphabet, codes);
    for (const LengthCode& code : plan.codes) {
        PutBits(writer, codes[code.symbol], plan.codeLengths[code.symbol]);
        // A plain length difference has no extra bits, so the width passed here is 0.
        PutBits(writer, code.extra, LengthExtraBits(code.symbol));
    }
    // The decoder now holds these tables and uses their lengths as the base of
    // the next set.
    state.tables = tables;
    state.haveTables = true;
    // Entries beyond lengthCount keep older values; previousCount stops PlanTables from using
    // them.
    std::memcpy(state.previousLengths, tables.lengths, tables.lengthCount);
    state.previousCount = tables.lengthCount;
    // The channel index selects a table in WriteSwitch and WriteFiller, so it must stay below the
    // new channel count.
    if (tables.audio && state.audio.currentChannel >= tables.channelCount) state.audio.currentChannel = 0;
}

uint64_t BlockBits(const Frequencies& frequencies, const TableSet& tables) {
    uint64_t bits = frequencies.extraBits;
    const uint32_t n = tables.audio ? tables.channelCount * AudioAlphabet : LzLengthCount;
    // Runs past the set's own lengths on purpose, so that a count lying outside them is found and
    // reported as uncodable.
    for (uint32_t i = 0; i < MaxLengthCount; i++) {
        if (!frequencies.counts[i]) continue;
        if (i >= n || tables.lengths[i] == 0) return UINT64_MAX;
        // Ten uses of a 3-bit code add 30 bits; widening to 64 bits first keeps large products
        // from overflowing.
        bits += uint64_t{frequencies.counts[i]} * tables.lengths[i];
    }
    return bits;
}

void WriteSwitch(BitWriter& writer, const EncoderState& state, CompressorStats& stats) {
    const TableSet& tables = state.tables;
    if (tables.audio) {
        stats.audioSymbols++;
        stats.audioSwitches++;
    } else {
        stats.mainSymbols[TableSwitch]++;
    }
    // In audio mode the switch is coded with the current channel's table: for channel 2 the index
    // is 2 × AudioAlphabet + AudioTableSwitch.
    const uint32_t at = tables.audio ? state.audio.currentChannel * AudioAlphabet + AudioTableSwitch : TableSwitch;
    PutBits(writer, tables.codes[at], tables.lengths[at]);
}

uint32_t SwitchBits(const EncoderState& state) {
    const TableSet& tables = state.tables;
    return tables.lengths[tables.audio ? state.audio.currentChannel * AudioAlphabet + AudioTableSwitch : TableSwitch];
}

// Picks the shortest code in the main or current channel's table, the lowest symbol winning a tie;
// writes nothing if the switch is the only one coded.
void WriteFiller(BitWriter& writer, const EncoderState& state) {
    const TableSet& tables = state.tables;
    const uint32_t start = tables.audio ? state.audio.currentChannel * AudioAlphabet : 0;
    const uint32_t count = tables.audio ? AudioAlphabet : MainAlphabet;
    const uint32_t switchSymbol = tables.audio ? AudioTableSwitch : TableSwitch;
    uint32_t pick = UINT32_MAX;
    for (uint32_t sym = 0; sym < count; sym++) {
        if (sym == switchSymbol || tables.lengths[start + sym] == 0) continue;
        if (pick == UINT32_MAX || tables.lengths[start + sym] < tables.lengths[start + pick]) pick = sym;
    }
    if (pick != UINT32_MAX) PutBits(writer, tables.codes[start + pick], tables.lengths[start + pick]);
}

