#include "packer/compressor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "packer/audio_estimate.h"
#include "packer/bit_writer.h"
#include "packer/huffman_encoder.h"

namespace {

using namespace rar;

// Positions of the three LZ tables inside a table set's lengths.
constexpr uint32_t DistanceTableStart = MainAlphabet;
constexpr uint32_t RepeatTableStart = MainAlphabet + DistanceAlphabet;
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

// Symbol frequencies of one block, laid out like a table set's lengths.
struct Frequencies {
    std::array<uint32_t, MaxLengthCount> counts{};
    uint64_t extraBits = 0;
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

void DefaultCosts(CostModel& c) {
    for (uint32_t s = 0; s < MainAlphabet; s++) c.main[s] = s < 256 ? 9 : 8;
    c.main[RepeatLastMatch] = 5;
    for (uint32_t s = FirstOldDistance; s < FirstOldDistance + OldDistanceCount; s++) c.main[s] = 6;
    for (uint32_t s = 0; s < DistanceAlphabet; s++) c.distance[s] = 5;
    for (uint32_t s = 0; s < RepeatLengthAlphabet; s++) c.repeat[s] = 4;
}

// Costs from a table set that was in use: a symbol without a code costs as if
// it were rare.
void CostsFromTables(CostModel& c, const TableSet& t) {
    for (uint32_t s = 0; s < MainAlphabet; s++) c.main[s] = t.lengths[s] ? t.lengths[s] : 14;
    for (uint32_t s = 0; s < DistanceAlphabet; s++)
        c.distance[s] = t.lengths[DistanceTableStart + s] ? t.lengths[DistanceTableStart + s] : 12;
    for (uint32_t s = 0; s < RepeatLengthAlphabet; s++)
        c.repeat[s] = t.lengths[RepeatTableStart + s] ? t.lengths[RepeatTableStart + s] : 12;
}

inline uint32_t ItemCost(const CostModel& c, const LzItem& item) {
    uint32_t bits = c.main[item.symbol] + item.extraBits;
    if (item.second != NoSymbol)
        bits += (item.symbol >= FirstNewMatch ? c.distance[item.second] : c.repeat[item.second]) + item.secondBits;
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
Choice BestChoice(const Compressor& c, const LzCandidates& found, const LzRing& ring, size_t position,
                  size_t end, const CostModel& costs) {
    Choice best;
    const uint8_t* here = c.stream + position;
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
void ParseLazy(Compressor& c, size_t position, size_t end, LzRing& ring, const CostModel& costs,
               std::vector<LzItem>& items, Find find) {
    LzCandidates next;
    bool haveNext = false;
    while (position < end) {
        const LzCandidates found = haveNext ? next : find(position);
        haveNext = false;
        Choice here = BestChoice(c, found, ring, position, end, costs);
        if (here.length == 0) {
            items.push_back(LiteralItem(c.stream[position]));
            position++;
            continue;
        }
        if (c.options.lazy && here.length < c.options.niceLength && position + 1 < end) {
            next = find(position + 1);
            haveNext = true;
            const Choice later = BestChoice(c, next, ring, position + 1, end, costs);
            if (later.gain > here.gain + costs.main[c.stream[position]]) {
                items.push_back(LiteralItem(c.stream[position]));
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

void StartBlockMatches(BlockMatches& b, size_t start, size_t end, uint32_t niceLength) {
    b.start = b.next = b.skipUntil = start;
    b.end = end;
    b.niceLength = niceLength;
    b.found.assign(end - start, LzCandidates{});
    b.matches.clear();
    b.listStart.assign(end - start + 1, 0);
}

// The candidates of `position`, searching every position up to it that the
// optimal pass will ask for.
const LzCandidates& BlockCandidates(BlockMatches& b, LzMatcher& matcher, size_t position) {
    for (; b.next <= position; b.next++) {
        const size_t q = b.next;
        const bool optimalAsks = q >= b.skipUntil;
        b.listStart[q - b.start] = static_cast<uint32_t>(b.matches.size());
        if (!optimalAsks && q != position) continue;
        const LzCandidates& f = b.found[q - b.start] = FindMatches(matcher, q, MaxMatchLength, &b.matches);
        // As ParseOptimal decides what it skips.
        if (optimalAsks && f.longest.length) {
            const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(MaxMatchLength, b.end - q));
            const uint32_t length = std::min(f.longest.length, limit);
            if (length >= b.niceLength) b.skipUntil = q + length;
        }
    }
    b.listStart[b.next - b.start] = static_cast<uint32_t>(b.matches.size());
    return b.found[position - b.start];
}

// ---- optimal parsing ---------------------------------------------------------

// Bits of the codes of a match's length, by length - bonus (0 to 255): with
// the main table's length slots for new matches, with the repeat-length
// table's for old distances.
struct LengthPrices {
    uint32_t newMatch[256];
    uint32_t oldMatch[256];
};

void PriceLengths(const CostModel& c, LengthPrices& p) {
    for (uint32_t v = 0; v < 256; v++) {
        const uint32_t slot = slots.lengthSlot[v];
        p.newMatch[v] = c.main[FirstNewMatch + slot] + LengthBits[slot];
        p.oldMatch[v] = c.repeat[slot] + LengthBits[slot];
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
    DistancePrices p;
    p.lengths = &lengths;
    if (ring.lastLength != 0 && distance == ring.lastDistance) {
        p.repeatLength = ring.lastLength;
        p.repeatBits = costs.main[RepeatLastMatch];
    }
    for (uint32_t k = 1; k <= OldDistanceCount; k++) {
        if (ring.oldDistances[(ring.counter - k) & 3] != distance) continue;
        p.oldBonus = OldMatchBonus(distance) + OldMatchMinLength;
        p.oldBits = costs.main[FirstOldDistance + k - 1];
        break;
    }
    if (distance >= 1 && distance <= 256) {
        const uint32_t slot = ShortSlot(distance - 1);
        p.shortBits = costs.main[FirstShortMatch + slot] + ShortDistanceBits[slot];
    }
    if (distance >= 1 && distance <= WindowSize) {
        p.newBonus = NewMatchBonus(distance) + NewMatchMinLength;
        const uint32_t slot = DistanceSlot(distance - 1);
        p.newBits = costs.distance[slot] + DistanceBits[slot];
    }
    return p;
}

// UINT32_MAX when no code reaches `length`.
inline uint32_t MatchBits(const DistancePrices& p, uint32_t length) {
    uint32_t bits = length == p.repeatLength ? p.repeatBits : UINT32_MAX;
    if (length >= p.oldBonus && length - p.oldBonus <= 255)
        bits = std::min(bits, p.oldBits + p.lengths->oldMatch[length - p.oldBonus]);
    if (length == ShortMatchLength) bits = std::min(bits, p.shortBits);
    if (length >= p.newBonus && length - p.newBonus <= 255)
        bits = std::min(bits, p.newBits + p.lengths->newMatch[length - p.newBonus]);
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

// ---- tables ------------------------------------------------------------------

// Makes sure the table set can code the table switch and has at least two
// codes (a lone code of length 1 would leave half the code space unused,
// which some decoders refuse).
void ReserveSwitch(uint32_t* counts, uint32_t alphabet, uint32_t switchSymbol) {
    counts[switchSymbol]++;
    uint32_t used = 0;
    for (uint32_t s = 0; s < alphabet; s++) used += counts[s] != 0;
    if (used < 2) counts[switchSymbol == 0 ? 1 : 0]++;
}

void BuildTableSet(const Frequencies& f, bool audio, uint32_t channels, TableSet& t) {
    t.audio = audio;
    t.channelCount = channels;
    std::memset(t.lengths, 0, sizeof t.lengths);
    Frequencies g = f;
    if (audio) {
        t.lengthCount = channels * AudioAlphabet;
        for (uint32_t ch = 0; ch < channels; ch++) {
            uint32_t* counts = g.counts.data() + ch * AudioAlphabet;
            ReserveSwitch(counts, AudioAlphabet, AudioTableSwitch);
            BuildCodeLengths(counts, AudioAlphabet, MaxCodeLength, t.lengths + ch * AudioAlphabet);
        }
    } else {
        t.lengthCount = LzLengthCount;
        ReserveSwitch(g.counts.data(), MainAlphabet, TableSwitch);
        BuildCodeLengths(g.counts.data(), MainAlphabet, MaxCodeLength, t.lengths);
        BuildCodeLengths(g.counts.data() + DistanceTableStart, DistanceAlphabet, MaxCodeLength,
                         t.lengths + DistanceTableStart);
        BuildCodeLengths(g.counts.data() + RepeatTableStart, RepeatLengthAlphabet, MaxCodeLength,
                         t.lengths + RepeatTableStart);
    }
    if (audio) {
        for (uint32_t ch = 0; ch < channels; ch++)
            BuildCanonicalCodes(t.lengths + ch * AudioAlphabet, AudioAlphabet, t.codes + ch * AudioAlphabet);
    } else {
        BuildCanonicalCodes(t.lengths, MainAlphabet, t.codes);
        BuildCanonicalCodes(t.lengths + DistanceTableStart, DistanceAlphabet, t.codes + DistanceTableStart);
        BuildCanonicalCodes(t.lengths + RepeatTableStart, RepeatLengthAlphabet, t.codes + RepeatTableStart);
    }
}

// The code-length symbols of a table set against a base of previous lengths.
struct LengthCode {
    uint8_t symbol;
    uint8_t extra;
};

std::vector<LengthCode> LengthSymbols(const TableSet& t, const uint8_t* base) {
    std::vector<LengthCode> out;
    const uint32_t n = t.lengthCount;
    uint32_t i = 0;
    while (i < n) {
        const uint8_t len = t.lengths[i];
        uint32_t run = 1;
        while (i + run < n && t.lengths[i + run] == len) run++;
        if (len == 0 && run >= LongZerosBase) {
            run = std::min<uint32_t>(run, LongZerosBase + (1u << LongZerosBits) - 1);
            out.push_back({LengthLongZeros, static_cast<uint8_t>(run - LongZerosBase)});
            i += run;
        } else if (len == 0 && run >= ShortZerosBase) {
            run = std::min<uint32_t>(run, ShortZerosBase + (1u << ShortZerosBits) - 1);
            out.push_back({LengthShortZeros, static_cast<uint8_t>(run - ShortZerosBase)});
            i += run;
        } else if (len != 0 && i > 0 && t.lengths[i - 1] == len && run >= RepeatPreviousBase) {
            run = std::min<uint32_t>(run, RepeatPreviousBase + (1u << RepeatPreviousBits) - 1);
            out.push_back({LengthRepeatPrevious, static_cast<uint8_t>(run - RepeatPreviousBase)});
            i += run;
        } else {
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

// A table set ready to write: header and the coded lengths.
struct TablePlan {
    bool keepPrevious = false;
    std::vector<LengthCode> codes;
    uint8_t codeLengths[CodeLengthAlphabet] = {};
    uint64_t bits = 0;
};

TablePlan PlanTables(const EncoderState& s, const TableSet& t) {
    static const uint8_t zeros[MaxLengthCount] = {};
    TablePlan best;
    best.bits = UINT64_MAX;
    for (int keep = 0; keep < 2; keep++) {
        if (keep && s.previousCount < t.lengthCount) continue;
        TablePlan plan;
        plan.keepPrevious = keep;
        plan.codes = LengthSymbols(t, keep ? s.previousLengths : zeros);
        uint32_t counts[CodeLengthAlphabet] = {};
        uint64_t extra = 0;
        for (const LengthCode& c : plan.codes) {
            counts[c.symbol]++;
            extra += LengthExtraBits(c.symbol);
        }
        BuildCodeLengths(counts, CodeLengthAlphabet, MaxCodeLength, plan.codeLengths);
        plan.bits = TablesHeaderBits + (t.audio ? TablesChannelBits : 0) + CodeLengthAlphabet * CodeLengthBits +
                    CodedBits(counts, plan.codeLengths, CodeLengthAlphabet) + extra;
        if (plan.bits < best.bits) best = std::move(plan);
    }
    return best;
}

void WriteTables(BitWriter& w, EncoderState& s, const TableSet& t, const TablePlan& plan) {
    PutBits(w, (t.audio ? 2u : 0u) | (plan.keepPrevious ? 1u : 0u), TablesHeaderBits);
    if (t.audio) PutBits(w, t.channelCount - 1, TablesChannelBits);
    for (uint32_t i = 0; i < CodeLengthAlphabet; i++) PutBits(w, plan.codeLengths[i], CodeLengthBits);
    uint16_t codes[CodeLengthAlphabet];
    BuildCanonicalCodes(plan.codeLengths, CodeLengthAlphabet, codes);
    for (const LengthCode& c : plan.codes) {
        PutBits(w, codes[c.symbol], plan.codeLengths[c.symbol]);
        PutBits(w, c.extra, LengthExtraBits(c.symbol));
    }
    // The decoder now holds these tables and uses their lengths as the base of
    // the next set.
    s.tables = t;
    s.haveTables = true;
    std::memcpy(s.previousLengths, t.lengths, t.lengthCount);
    s.previousCount = t.lengthCount;
    if (t.audio && s.audio.currentChannel >= t.channelCount) s.audio.currentChannel = 0;
}

// ---- block coding ------------------------------------------------------------

void CountLz(const std::vector<LzItem>& items, Frequencies& f) {
    for (const LzItem& item : items) {
        f.counts[item.symbol]++;
        f.extraBits += item.extraBits + item.secondBits;
        if (item.second != NoSymbol)
            f.counts[(item.symbol >= FirstNewMatch ? DistanceTableStart : RepeatTableStart) + item.second]++;
    }
}

// Bits of the block's symbols under a table set; UINT64_MAX when a symbol has no code.
uint64_t BlockBits(const Frequencies& f, const TableSet& t) {
    uint64_t bits = f.extraBits;
    const uint32_t n = t.audio ? t.channelCount * AudioAlphabet : LzLengthCount;
    for (uint32_t i = 0; i < MaxLengthCount; i++) {
        if (!f.counts[i]) continue;
        if (i >= n || t.lengths[i] == 0) return UINT64_MAX;
        bits += uint64_t{f.counts[i]} * t.lengths[i];
    }
    return bits;
}

void WriteLzItems(BitWriter& w, const TableSet& t, const std::vector<LzItem>& items, CompressorStats& stats) {
    for (const LzItem& item : items) {
        stats.mainSymbols[item.symbol]++;
        PutBits(w, t.codes[item.symbol], t.lengths[item.symbol]);
        PutBits(w, item.extra, item.extraBits);
        if (item.second != NoSymbol) {
            const uint32_t at = (item.symbol >= FirstNewMatch ? DistanceTableStart : RepeatTableStart) + item.second;
            PutBits(w, t.codes[at], t.lengths[at]);
            PutBits(w, item.secondExtra, item.secondBits);
        }
    }
}

// The switch symbol in the mode of the tables in force.
void WriteSwitch(BitWriter& w, const EncoderState& s, CompressorStats& stats) {
    const TableSet& t = s.tables;
    if (t.audio) {
        stats.audioSymbols++;
        stats.audioSwitches++;
    } else {
        stats.mainSymbols[TableSwitch]++;
    }
    const uint32_t at = t.audio ? s.audio.currentChannel * AudioAlphabet + AudioTableSwitch : TableSwitch;
    PutBits(w, t.codes[at], t.lengths[at]);
}

uint32_t SwitchBits(const EncoderState& s) {
    const TableSet& t = s.tables;
    return t.lengths[t.audio ? s.audio.currentChannel * AudioAlphabet + AudioTableSwitch : TableSwitch];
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
void PriceCandidate(const EncoderState& s, bool atEntryStart, BlockCandidate& b) {
    BuildTableSet(b.freq, b.audio, b.channels, b.tables);
    b.plan = PlanTables(s, b.tables);
    const uint64_t fresh = BlockBits(b.freq, b.tables);
    b.bits = b.plan.bits + fresh + (s.haveTables && !atEntryStart ? SwitchBits(s) : 0);
    b.reuse = false;
    const bool sameMode = s.haveTables && s.tables.audio == b.audio &&
                          (!b.audio || s.tables.channelCount == b.channels);
    if (sameMode && !(atEntryStart && !s.haveTables)) {
        const uint64_t old = BlockBits(b.freq, s.tables);
        if (old != UINT64_MAX && old <= b.bits) {
            b.bits = old;
            b.reuse = true;
        }
    }
}

void EncodeAudioBlock(const Compressor& c, size_t position, size_t end, uint32_t channels, BlockCandidate& b) {
    b.audio = true;
    b.channels = channels;
    b.audioState = c.state.audio;
    AudioState& a = b.audioState;
    if (a.currentChannel >= channels) a.currentChannel = 0;
    b.audioItems.reserve(end - position);
    for (size_t i = position; i < end; i++) {
        const uint32_t ch = a.currentChannel;
        const uint32_t symbol = EncodeAudioByte(a.channels[ch], a.channelDelta, c.stream[i]);
        b.audioItems.push_back({static_cast<uint16_t>(symbol), static_cast<uint8_t>(ch)});
        b.freq.counts[ch * AudioAlphabet + symbol]++;
        a.currentChannel = ch + 1 == channels ? 0 : ch + 1;
    }
}

// A symbol other than the table switch that the tables in force can code,
// for the bits after the entry's last symbol.
void WriteFiller(BitWriter& w, const EncoderState& s) {
    const TableSet& t = s.tables;
    const uint32_t start = t.audio ? s.audio.currentChannel * AudioAlphabet : 0;
    const uint32_t count = t.audio ? AudioAlphabet : MainAlphabet;
    const uint32_t switchSymbol = t.audio ? AudioTableSwitch : TableSwitch;
    uint32_t pick = UINT32_MAX;
    for (uint32_t sym = 0; sym < count; sym++) {
        if (sym == switchSymbol || t.lengths[start + sym] == 0) continue;
        if (pick == UINT32_MAX || t.lengths[start + sym] < t.lengths[start + pick]) pick = sym;
    }
    if (pick != UINT32_MAX) PutBits(w, t.codes[start + pick], t.lengths[start + pick]);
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
    CompressorOptions o;
    o.audio = audio;
    switch (method) {
        case 0x31: o.maxChain = 4, o.niceLength = 16, o.lazy = false; break;
        case 0x32: o.maxChain = 12, o.niceLength = 32, o.lazy = true; break;
        case 0x33: o.maxChain = 24, o.goodLength = 16, o.niceLength = 96, o.lazy = true; break;
        case 0x34: o.treeDepth = 16, o.niceLength = 48, o.optimal = true; break;
        default: o.treeDepth = 48, o.niceLength = 64, o.optimal = true; break;
    }
    return o;
}

void StartCompressor(Compressor& c, const uint8_t* stream, size_t size, const CompressorOptions& options) {
    c.options = options;
    c.stream = stream;
    c.streamSize = size;
    c.position = 0;
    if (options.treeDepth != 0) InitMatchTree(c.matcher, stream, size, options.treeDepth, options.niceLength);
    else InitMatcher(c.matcher, stream, size, options.maxChain, options.niceLength, options.goodLength);
    c.state = EncoderState{};
    c.stats = CompressorStats{};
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
