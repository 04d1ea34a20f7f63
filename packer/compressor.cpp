#include "packer/compressor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "packer/audio_estimate.h"
#include "packer/bit_writer.h"
#include "packer/huffman_encoder.h"
#include "packer/table_sets.h"

namespace {

using namespace rar;

// The longest match every kind of code can express (old distances below 257
// reach 257; new matches 258).
constexpr uint32_t MaxMatchLength = 257;
constexpr uint16_t NoSymbol = 0xFFFF;
constexpr size_t ReadAheadPadding = 3;

// One coded step of LZ mode: a main symbol with its extra bits, and for
// matches a second symbol (a distance slot for new matches, a length slot of
// the repeat-length table for old distances) with its extra bits.
struct LzItem {
    uint16_t symbol = 0;
    uint16_t second = NoSymbol;
    uint8_t extraBits = 0;
    uint8_t secondBits = 0;
    uint32_t extra = 0;
    uint32_t secondExtra = 0;
};

// With `--audio auto` audio mode is tried on a block only when its estimate
// is at most this many times the bits LZ mode takes: between the estimates of
// the blocks audio mode codes smaller (sound) and those of text, which it
// never does.
constexpr double AudioTryRatio = 2.5;

// One coded byte of audio mode.
struct AudioItem {
    uint16_t symbol;
    uint8_t channel;
};

// Estimated bit costs used to choose between codings of a match.
struct CostModel {
    uint8_t main[MainAlphabet];
    uint8_t distance[DistanceAlphabet];
    uint8_t repeat[RepeatLengthAlphabet];
};

// ---- slot tables -------------------------------------------------------------

// Distance bases from 256 on are multiples of 128: the slot of a value of 256
// or more is the slot of its multiple of 128 below.
constexpr uint32_t FarDistanceShift = 7;
static_assert(std::all_of(DistanceBases.begin(), DistanceBases.end(),
                          [](uint32_t b) { return b < 256 || b % (1u << FarDistanceShift) == 0; }));

uint8_t SearchSlot(const uint32_t* bases, size_t count, uint32_t value) {
    return static_cast<uint8_t>(std::upper_bound(bases, bases + count, value) - bases - 1);
}

struct SlotTables {
    uint8_t lengthSlot[256];
    uint8_t nearDistanceSlot[256];                           // by distance - 1 below 256
    uint8_t farDistanceSlot[WindowSize >> FarDistanceShift];  // by (distance - 1) >> FarDistanceShift
    uint8_t shortSlot[256];                                  // by distance - 1
    SlotTables() {
        for (uint32_t v = 0; v < 256; v++) {
            lengthSlot[v] = SearchSlot(LengthBases.data(), LengthBases.size(), v);
            nearDistanceSlot[v] = SearchSlot(DistanceBases.data(), DistanceBases.size(), v);
            shortSlot[v] = SearchSlot(ShortDistanceBases.data(), ShortDistanceBases.size(), v);
        }
        for (uint32_t k = 0; k < (WindowSize >> FarDistanceShift); k++)
            farDistanceSlot[k] = SearchSlot(DistanceBases.data(), DistanceBases.size(), k << FarDistanceShift);
    }
};
const SlotTables slots;

inline uint32_t DistanceSlot(uint32_t value) {  // value = distance - 1, below WindowSize
    return value < 256 ? slots.nearDistanceSlot[value] : slots.farDistanceSlot[value >> FarDistanceShift];
}

inline uint32_t ShortSlot(uint32_t value) {  // value = distance - 1, below 256
    return slots.shortSlot[value];
}

// Extra length the decoder adds for far distances.
inline uint32_t NewMatchBonus(uint32_t distance) {
    return (distance >= LongDistance1) + (distance >= LongDistance2);
}
inline uint32_t OldMatchBonus(uint32_t distance) {
    return (distance >= OldDistanceExtra) + (distance >= LongDistance1) + (distance >= LongDistance2);
}

inline void StoreDistance(LzRing& ring, uint32_t distance) {
    ring.oldDistances[ring.counter & 3] = distance;
    ring.counter++;
}

// ---- costs -------------------------------------------------------------------

void DefaultCosts(CostModel& costs) {
    for (uint32_t s = 0; s < MainAlphabet; s++) costs.main[s] = s < 256 ? 9 : 8;
    costs.main[RepeatLastMatch] = 5;
    for (uint32_t s = FirstOldDistance; s < FirstOldDistance + OldDistanceCount; s++) costs.main[s] = 6;
    for (uint32_t s = 0; s < DistanceAlphabet; s++) costs.distance[s] = 5;
    for (uint32_t s = 0; s < RepeatLengthAlphabet; s++) costs.repeat[s] = 4;
}

// Costs from a table set that was in use: a symbol without a code costs as if
// it were rare.
void CostsFromTables(CostModel& costs, const TableSet& tables) {
    for (uint32_t s = 0; s < MainAlphabet; s++) costs.main[s] = tables.lengths[s] ? tables.lengths[s] : 14;
    for (uint32_t s = 0; s < DistanceAlphabet; s++)
        costs.distance[s] = tables.lengths[DistanceTableStart + s] ? tables.lengths[DistanceTableStart + s] : 12;
    for (uint32_t s = 0; s < RepeatLengthAlphabet; s++)
        costs.repeat[s] = tables.lengths[RepeatTableStart + s] ? tables.lengths[RepeatTableStart + s] : 12;
}

inline uint32_t ItemCost(const CostModel& costs, const LzItem& item) {
    uint32_t bits = costs.main[item.symbol] + item.extraBits;
    if (item.second != NoSymbol)
        bits += (item.symbol >= FirstNewMatch ? costs.distance[item.second] : costs.repeat[item.second]) +
                item.secondBits;
    return bits;
}

// ---- coding of matches -------------------------------------------------------

// The cheapest code for a match of `length` at `distance` with the ring as it
// stands; length 0 when the match cannot be coded at all.
LzItem CodeMatch(const LzRing& ring, uint32_t length, uint32_t distance, const CostModel& costs, uint32_t* bits) {
    LzItem best;
    uint32_t bestBits = UINT32_MAX;
    auto consider = [&](const LzItem& item) {
        const uint32_t b = ItemCost(costs, item);
        if (b < bestBits) {
            bestBits = b;
            best = item;
        }
    };
    if (ring.lastLength != 0 && distance == ring.lastDistance && length == ring.lastLength) {
        LzItem item;
        item.symbol = RepeatLastMatch;
        consider(item);
    }
    for (uint32_t k = 1; k <= OldDistanceCount; k++) {
        if (ring.oldDistances[(ring.counter - k) & 3] != distance) continue;
        const uint32_t bonus = OldMatchBonus(distance) + OldMatchMinLength;
        if (length < bonus || length - bonus > 255) break;
        const uint32_t v = length - bonus;
        const uint32_t slot = slots.lengthSlot[v];
        LzItem item;
        item.symbol = static_cast<uint16_t>(FirstOldDistance + k - 1);
        item.second = static_cast<uint16_t>(slot);
        item.secondBits = LengthBits[slot];
        item.secondExtra = v - LengthBases[slot];
        consider(item);
        break;  // a nearer copy of the same distance is always at least as cheap
    }
    if (length == ShortMatchLength && distance <= 256) {
        const uint32_t slot = ShortSlot(distance - 1);
        LzItem item;
        item.symbol = static_cast<uint16_t>(FirstShortMatch + slot);
        item.extraBits = ShortDistanceBits[slot];
        item.extra = distance - 1 - ShortDistanceBases[slot];
        consider(item);
    }
    const uint32_t bonus = NewMatchBonus(distance) + NewMatchMinLength;
    if (length >= bonus && length - bonus <= 255 && distance >= 1 && distance <= WindowSize) {
        const uint32_t v = length - bonus;
        const uint32_t slot = slots.lengthSlot[v];
        const uint32_t dslot = DistanceSlot(distance - 1);
        LzItem item;
        item.symbol = static_cast<uint16_t>(FirstNewMatch + slot);
        item.extraBits = LengthBits[slot];
        item.extra = v - LengthBases[slot];
        item.second = static_cast<uint16_t>(dslot);
        item.secondBits = DistanceBits[dslot];
        item.secondExtra = distance - 1 - DistanceBases[dslot];
        consider(item);
    }
    if (bits) *bits = bestBits;
    return best;
}

// The ring after a step of `length` at `distance` (0: a literal), as the
// decoder leaves it. Every code of a match leaves the same ring: the repeat of
// the last match stores the last distance again and keeps the last length,
// which are this match's.
inline void ApplyStep(LzRing& ring, uint32_t length, uint32_t distance) {
    if (distance == 0) return;
    StoreDistance(ring, distance);
    ring.lastDistance = distance;
    ring.lastLength = length;
}

// ---- LZ parsing --------------------------------------------------------------

struct Choice {
    uint32_t length = 0;
    uint32_t distance = 0;
    int32_t gain = 0;  // bits saved against coding the bytes as literals
    LzItem item;
};

// The best match at `position` among the matcher's candidates and the
// distances the ring remembers.
Choice BestChoice(const Compressor& compressor, const LzCandidates& found, const LzRing& ring, size_t position,
                  size_t end, const CostModel& costs) {
    Choice best;
    const uint8_t* here = compressor.stream + position;
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(MaxMatchLength, end - position));
    auto consider = [&](uint32_t length, uint32_t distance) {
        if (length < 2 || distance == 0 || distance > position) return;
        uint32_t bits;
        const LzItem item = CodeMatch(ring, length, distance, costs, &bits);
        if (bits == UINT32_MAX) return;
        int32_t literalBits = 0;
        for (uint32_t i = 0; i < length; i++) literalBits += costs.main[here[i]];
        const int32_t gain = literalBits - static_cast<int32_t>(bits);
        if (gain > best.gain) {
            best.length = length;
            best.distance = distance;
            best.gain = gain;
            best.item = item;
        }
    };
    if (found.longest.length) consider(std::min(found.longest.length, limit), found.longest.distance);
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t d = ring.oldDistances[k];
        if (d == 0 || d > position) continue;
        const uint32_t length = MatchLength(here, here - d, limit);
        if (length >= 2) consider(length, d);
    }
    if (found.pairDistance && found.pairDistance <= 256 && limit >= 2) consider(2, found.pairDistance);
    return best;
}

LzItem LiteralItem(uint8_t byte) {
    LzItem item;
    item.symbol = byte;
    return item;
}

// Parses [position, end) greedily with one byte of look-ahead; `find` gives
// the match candidates of a position, asked for in increasing order.
template <class Find>
void ParseLazy(Compressor& compressor, size_t position, size_t end, LzRing& ring, const CostModel& costs,
               std::vector<LzItem>& items, Find find) {
    LzCandidates next;
    bool haveNext = false;
    while (position < end) {
        const LzCandidates found = haveNext ? next : find(position);
        haveNext = false;
        Choice here = BestChoice(compressor, found, ring, position, end, costs);
        if (here.length == 0) {
            items.push_back(LiteralItem(compressor.stream[position]));
            position++;
            continue;
        }
        if (compressor.options.lazy && here.length < compressor.options.niceLength && position + 1 < end) {
            next = find(position + 1);
            haveNext = true;
            const Choice later = BestChoice(compressor, next, ring, position + 1, end, costs);
            if (later.gain > here.gain + costs.main[compressor.stream[position]]) {
                items.push_back(LiteralItem(compressor.stream[position]));
                position++;
                continue;
            }
        }
        items.push_back(here.item);
        ApplyStep(ring, here.length, here.distance);
        position += here.length;
        haveNext = false;
    }
}

// ---- match candidates of a block ---------------------------------------------

// The candidates of a position depend only on the positions before it, so the
// two passes over a block share one forward walk of the matcher: each
// position that either pass asks for is searched once, in order, and kept.
// The optimal pass asks for every position outside the long matches it takes
// whole; the lazy pass, which runs first, for some of the others too.
struct BlockMatches {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;       // positions below are decided
    size_t skipUntil = 0;  // the optimal pass searches no position below this
    uint32_t niceLength = 0;
    std::vector<LzCandidates> found;  // by position - start
    // The matches of increasing length the search of each position met:
    // those of position p are matches[listStart[p - start]] up to
    // matches[listStart[p - start + 1]] (an empty list where p was not searched).
    std::vector<LzMatch> matches;
    std::vector<uint32_t> listStart;
};

void StartBlockMatches(BlockMatches& block, size_t start, size_t end, uint32_t niceLength) {
    block.start = block.next = block.skipUntil = start;
    block.end = end;
    block.niceLength = niceLength;
    block.found.assign(end - start, LzCandidates{});
    block.matches.clear();
    block.listStart.assign(end - start + 1, 0);
}

// The candidates of `position`, searching every position up to it that the
// optimal pass will ask for.
const LzCandidates& BlockCandidates(BlockMatches& block, LzMatcher& matcher, size_t position) {
    for (; block.next <= position; block.next++) {
        const size_t at = block.next;
        const bool optimalAsks = at >= block.skipUntil;
        block.listStart[at - block.start] = static_cast<uint32_t>(block.matches.size());
        if (!optimalAsks && at != position) continue;
        const LzCandidates& searched = block.found[at - block.start] =
            FindMatches(matcher, at, MaxMatchLength, &block.matches);
        // As ParseOptimal decides what it skips.
        if (optimalAsks && searched.longest.length) {
            const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(MaxMatchLength, block.end - at));
            const uint32_t length = std::min(searched.longest.length, limit);
            if (length >= block.niceLength) block.skipUntil = at + length;
        }
    }
    block.listStart[block.next - block.start] = static_cast<uint32_t>(block.matches.size());
    return block.found[position - block.start];
}

// ---- optimal parsing ---------------------------------------------------------

// Bits of the codes of a match's length, by length - bonus (0 to 255): with
// the main table's length slots for new matches, with the repeat-length
// table's for old distances.
struct LengthPrices {
    uint32_t newMatch[256];
    uint32_t oldMatch[256];
};

void PriceLengths(const CostModel& costs, LengthPrices& prices) {
    for (uint32_t v = 0; v < 256; v++) {
        const uint32_t slot = slots.lengthSlot[v];
        prices.newMatch[v] = costs.main[FirstNewMatch + slot] + LengthBits[slot];
        prices.oldMatch[v] = costs.repeat[slot] + LengthBits[slot];
    }
}

// What the codes of matches at one distance cost with the ring as it stands,
// set up once for every length: MatchBits gives the bits of the cheapest
// code CodeMatch would choose.
struct DistancePrices {
    const LengthPrices* lengths = nullptr;
    uint32_t repeatLength = 0;  // the repeat of the last match codes only its length (0: none)
    uint32_t repeatBits = 0;
    uint32_t oldBonus = UINT32_MAX;  // old distance: lengths from this on (UINT32_MAX: not in the ring)
    uint32_t oldBits = 0;
    uint32_t shortBits = UINT32_MAX;  // short match (length 2)
    uint32_t newBonus = UINT32_MAX;
    uint32_t newBits = 0;
};

DistancePrices PriceDistance(const LzRing& ring, uint32_t distance, const CostModel& costs,
                             const LengthPrices& lengths) {
    DistancePrices prices;
    prices.lengths = &lengths;
    if (ring.lastLength != 0 && distance == ring.lastDistance) {
        prices.repeatLength = ring.lastLength;
        prices.repeatBits = costs.main[RepeatLastMatch];
    }
    for (uint32_t k = 1; k <= OldDistanceCount; k++) {
        if (ring.oldDistances[(ring.counter - k) & 3] != distance) continue;
        prices.oldBonus = OldMatchBonus(distance) + OldMatchMinLength;
        prices.oldBits = costs.main[FirstOldDistance + k - 1];
        break;
    }
    if (distance >= 1 && distance <= 256) {
        const uint32_t slot = ShortSlot(distance - 1);
        prices.shortBits = costs.main[FirstShortMatch + slot] + ShortDistanceBits[slot];
    }
    if (distance >= 1 && distance <= WindowSize) {
        prices.newBonus = NewMatchBonus(distance) + NewMatchMinLength;
        const uint32_t slot = DistanceSlot(distance - 1);
        prices.newBits = costs.distance[slot] + DistanceBits[slot];
    }
    return prices;
}

// UINT32_MAX when no code reaches `length`.
inline uint32_t MatchBits(const DistancePrices& prices, uint32_t length) {
    uint32_t bits = length == prices.repeatLength ? prices.repeatBits : UINT32_MAX;
    if (length >= prices.oldBonus && length - prices.oldBonus <= 255)
        bits = std::min(bits, prices.oldBits + prices.lengths->oldMatch[length - prices.oldBonus]);
    if (length == ShortMatchLength) bits = std::min(bits, prices.shortBits);
    if (length >= prices.newBonus && length - prices.newBonus <= 255)
        bits = std::min(bits, prices.newBits + prices.lengths->newMatch[length - prices.newBonus]);
    return bits;
}

// Chooses the coding of [position, end) with the least estimated cost by
// dynamic programming over the positions; at each position the ring is the
// one left by the cheapest way there. The steps are priced from tables and
// coded once the path is known.
struct PathNode {
    uint32_t cost = UINT32_MAX;
    uint32_t length = 0;    // step that reaches this node: 1 for a literal
    uint32_t distance = 0;  // 0 for a literal
    LzRing ring;            // once the node is reached from the cheapest way there
};

// The walk of one block's positions in ParseOptimal: the block's bytes, its
// nodes and the prices of its steps.
struct OptimalWalk {
    const uint8_t* base = nullptr;  // the block's first byte
    size_t blockStart = 0;          // its position in the stream
    size_t count = 0;               // its bytes
    std::vector<PathNode>& nodes;
    const CostModel& costs;
    LengthPrices lengthPrices;
};

// The ring at node `at`, once the cheapest way there is known: the ring of the
// node the step comes from, moved on by the step.
inline const LzRing& RingAt(std::vector<PathNode>& nodes, size_t at) {
    PathNode& node = nodes[at];
    if (at > 0) {
        node.ring = nodes[at - node.length].ring;
        ApplyStep(node.ring, node.length, node.distance);
    }
    return node.ring;
}

// Keeps the step as the way to node `to` when it is cheaper than the one known.
inline void OfferStep(PathNode& to, uint32_t cost, uint32_t length, uint32_t distance) {
    if (cost < to.cost) {
        to.cost = cost;
        to.length = length;
        to.distance = distance;
    }
}

// Offers the matches of lengths `first` to `last` at `distance` from `at`.
inline void OfferLengths(OptimalWalk& walk, size_t at, const LzRing& ring, uint32_t first, uint32_t last,
                         uint32_t distance) {
    const DistancePrices prices = PriceDistance(ring, distance, walk.costs, walk.lengthPrices);
    const uint32_t fromCost = walk.nodes[at].cost;
    for (uint32_t length = first; length <= last; length++) {
        const uint32_t bits = MatchBits(prices, length);
        if (bits != UINT32_MAX) OfferStep(walk.nodes[at + length], fromCost + bits, length, distance);
    }
}

// Offers every step out of `at`, a reached node: the literal, the distances
// the ring remembers at every length they reach, the pair, and the matcher's
// matches. Returns the first position searched again: past a match long
// enough to take whole, whose positions are only entered into the matcher.
size_t OfferStepsFrom(OptimalWalk& walk, size_t at, const LzCandidates& found, const BlockMatches& matches,
                      uint32_t niceLength) {
    const LzRing& ring = RingAt(walk.nodes, at);
    const size_t position = walk.blockStart + at;
    const uint8_t* here = walk.base + at;
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(MaxMatchLength, walk.count - at));
    OfferStep(walk.nodes[at + 1], walk.nodes[at].cost + walk.costs.main[*here], 1, 0);
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t distance = ring.oldDistances[k];
        if (distance == 0 || distance > position) continue;
        const uint32_t length = MatchLength(here, here - distance, limit);
        if (length >= 2) OfferLengths(walk, at, ring, 2, length, distance);
    }
    if (found.pairDistance && found.pairDistance <= 256 && limit >= 2)
        OfferLengths(walk, at, ring, 2, 2, found.pairDistance);
    if (!found.longest.length) return at + 1;
    const uint32_t longest = std::min(found.longest.length, limit);
    if (longest >= niceLength) {
        OfferLengths(walk, at, ring, longest, longest, found.longest.distance);
        return at + longest;
    }
    // Each length at the distance of the first match that reaches it.
    const size_t listAt = position - matches.start;
    const LzMatch* match = matches.matches.data() + matches.listStart[listAt];
    const LzMatch* listEnd = matches.matches.data() + matches.listStart[listAt + 1];
    uint32_t first = 3;
    for (; match != listEnd && first <= limit; match++) {
        const uint32_t last = std::min(match->length, limit);
        if (last >= first) OfferLengths(walk, at, ring, first, last, match->distance);
        first = std::max(first, last + 1);
    }
    return at + 1;
}

// Walks back from the block's end along the cheapest path, then codes its
// steps in order, each from the ring before it.
void CodePath(const OptimalWalk& walk, std::vector<LzItem>& items) {
    std::vector<size_t> path;
    for (size_t at = walk.count; at > 0; at -= walk.nodes[at].length) path.push_back(at);
    for (size_t k = path.size(); k-- > 0;) {
        const size_t at = path[k];
        const PathNode& step = walk.nodes[at];
        const LzRing& before = walk.nodes[at - step.length].ring;
        if (step.distance == 0) {
            items.push_back(LiteralItem(walk.base[at - 1]));
        } else {
            uint32_t bits;
            items.push_back(CodeMatch(before, step.length, step.distance, walk.costs, &bits));
        }
    }
}

// `nodes` is room for the positions' nodes, kept from block to block.
void ParseOptimal(Compressor& compressor, size_t position, size_t end, LzRing& ring, const CostModel& costs,
                  std::vector<LzItem>& items, BlockMatches& matches, std::vector<PathNode>& nodes) {
    OptimalWalk walk{.base = compressor.stream + position,
                     .blockStart = position,
                     .count = end - position,
                     .nodes = nodes,
                     .costs = costs,
                     .lengthPrices = {}};
    nodes.assign(walk.count + 1, PathNode{});
    nodes[0].cost = 0;
    nodes[0].ring = ring;
    PriceLengths(costs, walk.lengthPrices);
    size_t searchFrom = 0;  // positions inside a long match are not searched
    for (size_t at = searchFrom; at < walk.count; at++) {
        if (at < searchFrom) continue;
        const LzCandidates found = BlockCandidates(matches, compressor.matcher, position + at);
        if (nodes[at].cost == UINT32_MAX) continue;
        searchFrom = OfferStepsFrom(walk, at, found, matches, compressor.options.niceLength);
    }
    InsertUpTo(compressor.matcher, end);
    CodePath(walk, items);
    ring = RingAt(nodes, walk.count);
}

// ---- block coding ------------------------------------------------------------

void CountLz(const std::vector<LzItem>& items, Frequencies& frequencies) {
    for (const LzItem& item : items) {
        frequencies.counts[item.symbol]++;
        frequencies.extraBits += item.extraBits + item.secondBits;
        if (item.second != NoSymbol)
            frequencies.counts[(item.symbol >= FirstNewMatch ? DistanceTableStart : RepeatTableStart) + item.second]++;
    }
}

void WriteLzItems(BitWriter& writer, const TableSet& tables, const std::vector<LzItem>& items,
                  CompressorStats& stats) {
    for (const LzItem& item : items) {
        stats.mainSymbols[item.symbol]++;
        PutBits(writer, tables.codes[item.symbol], tables.lengths[item.symbol]);
        PutBits(writer, item.extra, item.extraBits);
        if (item.second != NoSymbol) {
            const uint32_t at = (item.symbol >= FirstNewMatch ? DistanceTableStart : RepeatTableStart) + item.second;
            PutBits(writer, tables.codes[at], tables.lengths[at]);
            PutBits(writer, item.secondExtra, item.secondBits);
        }
    }
}

// One way to code a block: its symbols, their counts and the state after it.
struct BlockCandidate {
    bool audio = false;
    uint32_t channels = 1;
    std::vector<LzItem> lz;
    std::vector<AudioItem> audioItems;
    Frequencies freq;
    LzRing ring;
    AudioState audioState;
    uint64_t bits = UINT64_MAX;  // with the cheaper of new or current tables
    bool reuse = false;          // code with the tables in force
    TableSet tables;
    TablePlan plan;
};

// Decides between the tables in force and a new set for a candidate and
// fills in its cost.
void PriceCandidate(const EncoderState& state, bool atEntryStart, BlockCandidate& candidate) {
    BuildTableSet(candidate.freq, candidate.audio, candidate.channels, candidate.tables);
    candidate.plan = PlanTables(state, candidate.tables);
    const uint64_t fresh = BlockBits(candidate.freq, candidate.tables);
    candidate.bits = candidate.plan.bits + fresh + (state.haveTables && !atEntryStart ? SwitchBits(state) : 0);
    candidate.reuse = false;
    const bool sameMode = state.haveTables && state.tables.audio == candidate.audio &&
                          (!candidate.audio || state.tables.channelCount == candidate.channels);
    if (sameMode && !(atEntryStart && !state.haveTables)) {
        const uint64_t old = BlockBits(candidate.freq, state.tables);
        if (old != UINT64_MAX && old <= candidate.bits) {
            candidate.bits = old;
            candidate.reuse = true;
        }
    }
}

void EncodeAudioBlock(const Compressor& compressor, size_t position, size_t end, uint32_t channels,
                      BlockCandidate& candidate) {
    candidate.audio = true;
    candidate.channels = channels;
    candidate.audioState = compressor.state.audio;
    AudioState& audio = candidate.audioState;
    if (audio.currentChannel >= channels) audio.currentChannel = 0;
    candidate.audioItems.reserve(end - position);
    for (size_t i = position; i < end; i++) {
        const uint32_t ch = audio.currentChannel;
        const uint32_t symbol = EncodeAudioByte(audio.channels[ch], audio.channelDelta, compressor.stream[i]);
        candidate.audioItems.push_back({static_cast<uint16_t>(symbol), static_cast<uint8_t>(ch)});
        candidate.freq.counts[ch * AudioAlphabet + symbol]++;
        audio.currentChannel = ch + 1 == channels ? 0 : ch + 1;
    }
}

// ---- one entry, block by block ------------------------------------------------

// What the LZ coding of a block keeps from block to block: the matches found
// and the nodes of the optimal parse.
struct LzBlockRoom {
    BlockMatches matches;
    std::vector<PathNode> pathNodes;
};

// The costs a block's first parse is priced with: the LZ tables in force, or
// defaults before there are any.
CostModel StartingCosts(const EncoderState& state) {
    CostModel costs;
    if (state.haveTables && !state.tables.audio) CostsFromTables(costs, state.tables);
    else DefaultCosts(costs);
    return costs;
}

// The block [compressor.position, blockEnd) coded in LZ mode: parsed lazily,
// or optimally with the symbol statistics of a lazy first pass as its prices.
BlockCandidate CodeLzBlock(Compressor& compressor, size_t blockEnd, bool atEntryStart, LzBlockRoom& room) {
    const CompressorOptions& options = compressor.options;
    const size_t start = compressor.position;
    BlockCandidate candidate;
    candidate.ring = compressor.state.ring;
    CostModel costs = StartingCosts(compressor.state);
    if (options.optimal) {
        StartBlockMatches(room.matches, start, blockEnd, options.niceLength);
        std::vector<LzItem> firstPass;
        LzRing firstRing = compressor.state.ring;
        ParseLazy(compressor, start, blockEnd, firstRing, costs, firstPass,
                  [&](size_t p) { return BlockCandidates(room.matches, compressor.matcher, p); });
        Frequencies firstCounts;
        CountLz(firstPass, firstCounts);
        TableSet firstTables;
        BuildTableSet(firstCounts, false, 1, firstTables);
        CostsFromTables(costs, firstTables);
        ParseOptimal(compressor, start, blockEnd, candidate.ring, costs, candidate.lz, room.matches,
                     room.pathNodes);
    } else {
        ParseLazy(compressor, start, blockEnd, candidate.ring, costs, candidate.lz,
                  [&](size_t p) { return FindMatches(compressor.matcher, p, MaxMatchLength); });
        InsertUpTo(compressor.matcher, blockEnd);
    }
    CountLz(candidate.lz, candidate.freq);
    PriceCandidate(compressor.state, atEntryStart, candidate);
    return candidate;
}

// The block coded in audio mode with each channel count worth trying: all of
// them with --audio on; with auto only the count with the best estimate, and
// none where that estimate is far above `lzBits`, what LZ mode takes.
void AddAudioCandidates(const Compressor& compressor, size_t blockEnd, bool atEntryStart, uint64_t lzBits,
                        std::vector<BlockCandidate>& candidates) {
    const uint8_t* block = compressor.stream + compressor.position;
    const size_t size = blockEnd - compressor.position;
    uint32_t first = 1, last = MaxAudioChannels;
    if (compressor.options.audio == AudioChoice::Auto) {
        uint64_t lowest = UINT64_MAX;
        for (uint32_t channels = 1; channels <= MaxAudioChannels; channels++) {
            const uint64_t estimate = EstimateAudioBits(block, size, channels);
            if (estimate < lowest) lowest = estimate, first = last = channels;
        }
        if (double(lowest) > AudioTryRatio * double(lzBits)) last = 0;
    }
    for (uint32_t channels = first; channels <= last; channels++) {
        BlockCandidate candidate;
        EncodeAudioBlock(compressor, compressor.position, blockEnd, channels, candidate);
        candidate.ring = compressor.state.ring;
        PriceCandidate(compressor.state, atEntryStart, candidate);
        candidates.push_back(std::move(candidate));
    }
}

// Every coding of the block [compressor.position, blockEnd) that the options
// allow, each priced; the matcher has taken in the block's positions.
std::vector<BlockCandidate> FindBlockCandidates(Compressor& compressor, size_t blockEnd, bool atEntryStart,
                                                LzBlockRoom& room) {
    std::vector<BlockCandidate> candidates;
    const AudioChoice audio = compressor.options.audio;
    if (audio != AudioChoice::On) candidates.push_back(CodeLzBlock(compressor, blockEnd, atEntryStart, room));
    else InsertUpTo(compressor.matcher, blockEnd);
    if (audio != AudioChoice::Off) {
        const uint64_t lzBits = candidates.empty() ? UINT64_MAX : candidates[0].bits;
        AddAudioCandidates(compressor, blockEnd, atEntryStart, lzBits, candidates);
    }
    return candidates;
}

// The candidate with the fewest bits; the first of those that tie.
BlockCandidate& CheapestCandidate(std::vector<BlockCandidate>& candidates) {
    size_t pick = 0;
    for (size_t i = 1; i < candidates.size(); i++)
        if (candidates[i].bits < candidates[pick].bits) pick = i;
    return candidates[pick];
}

// Writes the chosen coding of a block, with a new table set first when it
// does not reuse the tables in force, and leaves the state as the decoder
// will hold it after the block.
void WriteBlock(BitWriter& writer, Compressor& compressor, const BlockCandidate& chosen) {
    EncoderState& state = compressor.state;
    CompressorStats& stats = compressor.stats;
    if (!chosen.reuse) {
        if (state.haveTables) WriteSwitch(writer, state, stats);
        WriteTables(writer, state, chosen.tables, chosen.plan);
        if (chosen.audio) stats.audioTableSets[chosen.channels - 1]++;
        else stats.lzTableSets++;
    }
    if (chosen.audio) {
        for (const AudioItem& item : chosen.audioItems) {
            const uint32_t at = item.channel * AudioAlphabet + item.symbol;
            PutBits(writer, state.tables.codes[at], state.tables.lengths[at]);
        }
        state.audio = chosen.audioState;
        stats.audioSymbols += chosen.audioItems.size();
    } else {
        WriteLzItems(writer, state.tables, chosen.lz, stats);
        state.ring = chosen.ring;
    }
}

// The entry's packed bytes once its last block is written. Readers fetch
// input ahead of the bits they decode, so three zero bytes follow the last
// symbol; with fewer than five bytes after it the decoder's look for a
// trailing table switch stays away. Padding to cipher blocks can leave more,
// so then the bits after the last symbol are the code of an ordinary symbol,
// which that look ignores.
std::vector<uint8_t> FinishEntry(BitWriter& writer, const Compressor& compressor, bool cipherBlocks) {
    if (cipherBlocks && (compressor.position > 0 || compressor.state.haveTables))
        WriteFiller(writer, compressor.state);
    AlignToByte(writer);
    if (!writer.bytes.empty()) writer.bytes.insert(writer.bytes.end(), ReadAheadPadding, 0);
    if (cipherBlocks)
        while (writer.bytes.size() % 16 != 0) writer.bytes.push_back(0);
    return std::move(writer.bytes);
}

}  // namespace

CompressorOptions OptionsForMethod(uint8_t method, AudioChoice audio) {
    CompressorOptions options;
    options.audio = audio;
    switch (method) {
        case 0x31: options.maxChain = 4, options.niceLength = 16, options.lazy = false; break;
        case 0x32: options.maxChain = 12, options.niceLength = 32, options.lazy = true; break;
        case 0x33: options.maxChain = 24, options.goodLength = 16, options.niceLength = 96, options.lazy = true; break;
        case 0x34: options.treeDepth = 16, options.niceLength = 48, options.optimal = true; break;
        default: options.treeDepth = 48, options.niceLength = 64, options.optimal = true; break;
    }
    return options;
}

void StartCompressor(Compressor& compressor, const uint8_t* stream, size_t size, const CompressorOptions& options) {
    compressor.options = options;
    compressor.stream = stream;
    compressor.streamSize = size;
    compressor.position = 0;
    if (options.treeDepth != 0) InitMatchTree(compressor.matcher, stream, size, options.treeDepth, options.niceLength);
    else InitMatcher(compressor.matcher, stream, size, options.maxChain, options.niceLength, options.goodLength);
    compressor.state = EncoderState{};
    compressor.stats = CompressorStats{};
}

std::vector<uint8_t> CompressEntry(Compressor& compressor, size_t count, bool cipherBlocks) {
    BitWriter writer;
    EncoderState& state = compressor.state;
    const bool firstEntry = compressor.position == 0 && !state.haveTables;
    const size_t end = std::min(compressor.position + count, compressor.streamSize);
    if (firstEntry && compressor.position == end) {
        // An empty first entry still carries the table set the decoder reads.
        BlockCandidate empty;
        PriceCandidate(state, true, empty);
        WriteTables(writer, state, empty.tables, empty.plan);
        compressor.stats.lzTableSets++;
    }
    bool atEntryStart = true;
    LzBlockRoom room;
    while (compressor.position < end) {
        const size_t blockEnd = std::min<size_t>(compressor.position + compressor.options.blockSize, end);
        std::vector<BlockCandidate> candidates = FindBlockCandidates(compressor, blockEnd, atEntryStart, room);
        WriteBlock(writer, compressor, CheapestCandidate(candidates));
        compressor.position = blockEnd;
        atEntryStart = false;
        if (compressor.blockDone) compressor.blockDone(compressor.position);
    }
    return FinishEntry(writer, compressor, cipherBlocks);
}
