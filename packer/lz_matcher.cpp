#include "packer/lz_matcher.h"

#include <algorithm>

#include "archive/rar_format.h"

namespace {

// Chains link positions whose first four bytes hash alike: a walk meets few
// places that share only three bytes, which cannot extend the longest match
// once it is three long. Three-byte matches come from the nearest place of
// each three-byte hash, the only one worth coding (they reach back 8 KB at
// most).
constexpr uint32_t HashBits = 17;
constexpr uint32_t TripleHashBits = 16;

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint32_t Hash4(const uint8_t* p) { return (Load32(p) * 2654435761u) >> (32 - HashBits); }

inline uint32_t Hash3(const uint8_t* p) {
    const uint32_t v = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    return (v * 2654435761u) >> (32 - TripleHashBits);
}

// Trees take more hash bits: collisions put unrelated places in a tree and
// lengthen its descents.
constexpr uint32_t TreeHashBits = 20;
inline uint32_t TreeHash(const uint8_t* p) { return (Load32(p) * 2654435761u) >> (32 - TreeHashBits); }

inline uint32_t Pair(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }

// Enters `pos` as the nearest place of its two-byte and three-byte groups.
inline void InsertShort(LzMatcher& m, size_t pos) {
    const uint8_t* p = m.data + pos;
    const uint32_t mark = static_cast<uint32_t>(pos + 1);
    if (pos + 1 < m.size) m.lastPair[Pair(p)] = mark;
    if (pos + 2 < m.size) m.lastTriple[Hash3(p)] = mark;
}

inline bool Codable(uint32_t length, size_t distance) {
    return length >= 5 || (length == 4 && distance < rar::LongDistance2) ||
           (length == 3 && distance < rar::LongDistance1);
}

// Descends the tree of `pos`'s four-byte hash and enters `pos` as its root.
// The nodes on the way are split into those whose bytes sort below pos's and
// those that sort above, which become its two subtrees; every node of the
// part still to visit shares with pos at least the shorter of the matches of
// the last node sent either way, so comparing starts there. A node equal over
// the compared length (niceLength, or to the data's end) gives pos its
// subtrees and leaves the tree; the depth limit and the window's end cut off
// the rest. With `found`, each codable match longer than `longer` and than
// every one before it is appended there; returns their count.
uint32_t TreeDescent(LzMatcher& m, size_t pos, uint32_t longer, LzMatch* found) {
    const uint8_t* here = m.data + pos;
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(m.niceLength, m.size - pos));
    // The next position's root and groups are read next: fetch them while
    // this descent runs.
    if (pos + 4 < m.size) {
        __builtin_prefetch(&m.head[TreeHash(here + 1)], 1);
        __builtin_prefetch(&m.lastTriple[Hash3(here + 1)], 1);
        __builtin_prefetch(&m.lastPair[Pair(here + 1)], 1);
    }
    uint32_t& root = m.head[TreeHash(here)];
    uint32_t candidate = root;
    root = static_cast<uint32_t>(pos + 1);
    uint32_t* smaller = &m.chain[2 * (pos & rar::WindowMask)];  // where the next node below pos goes
    uint32_t* greater = smaller + 1;                             // where the next node above pos goes
    uint32_t smallerLength = 0, greaterLength = 0;
    uint32_t count = 0;
    for (uint32_t depth = m.treeDepth;; depth--) {
        if (candidate == 0 || depth == 0 || pos + 1 - candidate > m.maxDistance) {
            *smaller = *greater = 0;
            return count;
        }
        const size_t from = candidate - 1;
        const uint8_t* there = m.data + from;
        uint32_t* node = &m.chain[2 * (from & rar::WindowMask)];
        uint32_t length = std::min(smallerLength, greaterLength);
        length += MatchLength(here + length, there + length, limit - length);
        if (found && length > longer && Codable(length, pos - from)) {
            found[count++] = LzMatch{length, static_cast<uint32_t>(pos - from)};
            longer = length;
        }
        if (length == limit) {
            *smaller = node[0];
            *greater = node[1];
            return count;
        }
        if (there[length] < here[length]) {
            *smaller = candidate;
            smaller = node + 1;
            candidate = node[1];
            smallerLength = length;
        } else {
            *greater = candidate;
            greater = node;
            candidate = node[0];
            greaterLength = length;
        }
    }
}

void InsertOne(LzMatcher& m, size_t pos) {
    InsertShort(m, pos);
    if (pos + 3 >= m.size) return;
    if (m.treeDepth != 0) {
        TreeDescent(m, pos, 0, nullptr);
        return;
    }
    const uint8_t* p = m.data + pos;
    const uint32_t mark = static_cast<uint32_t>(pos + 1);
    const uint32_t hash = Hash4(p);
    uint32_t& h = m.head[hash];
    if (m.bucketDepth != 0) {
        m.buckets[size_t{hash} * m.bucketDepth + h] = mark;
        if (++h == m.bucketDepth) h = 0;
    } else {
        m.chain[pos & rar::WindowMask] = h;
        h = mark;
    }
}

}  // namespace

namespace {

// What every kind of matcher starts with: the stream, the longest match a
// search goes for, and empty tables of the short groups.
void StartMatcher(LzMatcher& m, const uint8_t* data, size_t size, uint32_t niceLength) {
    m.data = data;
    m.size = size;
    m.niceLength = niceLength;
    m.maxDistance = rar::WindowSize - 1;
    m.lastTriple.assign(size_t{1} << TripleHashBits, 0);
    m.lastPair.assign(65536, 0);
    m.inserted = 0;
}

}  // namespace

void InitMatcher(LzMatcher& m, const uint8_t* data, size_t size, uint32_t maxChain, uint32_t niceLength,
                 uint32_t goodLength) {
    StartMatcher(m, data, size, niceLength);
    m.maxChain = maxChain;
    m.goodLength = goodLength;
    m.bucketDepth = maxChain <= MaxBucketDepth && size >= BucketsFrom ? maxChain : 0;
    m.treeDepth = 0;
    m.head.assign(size_t{1} << HashBits, 0);
    if (m.bucketDepth != 0) {
        m.buckets.assign((size_t{1} << HashBits) * m.bucketDepth, 0);
        m.chain.clear();
    } else {
        m.chain.assign(rar::WindowSize, 0);
        m.buckets.clear();
    }
}

void InitMatchTree(LzMatcher& m, const uint8_t* data, size_t size, uint32_t depth, uint32_t niceLength) {
    StartMatcher(m, data, size, std::clamp<uint32_t>(niceLength, 4, MaxTreeLength));
    m.maxChain = 0;
    m.goodLength = 0;
    m.bucketDepth = 0;
    m.treeDepth = depth;
    m.head.assign(size_t{1} << TreeHashBits, 0);
    m.chain.assign(2 * size_t{rar::WindowSize}, 0);
    m.buckets.clear();
}

void InsertUpTo(LzMatcher& m, size_t position) {
    for (; m.inserted < position; m.inserted++) InsertOne(m, m.inserted);
}

namespace {

// The nearest earlier two-byte group and the match at the nearest earlier
// three-byte group, at most `maxLength` (not beyond the data) long. Returns
// that match's length, 2 for none.
uint32_t SearchShort(const LzMatcher& m, size_t position, uint32_t maxLength, LzCandidates& found) {
    const uint8_t* here = m.data + position;
    if (position + 2 <= m.size) {
        const uint32_t last = m.lastPair[Pair(here)];
        if (last != 0) found.pairDistance = static_cast<uint32_t>(position + 1 - last);
    }
    if (position + 3 > m.size) return 2;
    const uint32_t triple = m.lastTriple[Hash3(here)];
    if (triple == 0) return 2;
    const size_t distance = position + 1 - triple;
    const uint8_t* there = here - distance;
    if (distance > m.maxDistance || there[0] != here[0] || there[1] != here[1] || there[2] != here[2]) return 2;
    const uint32_t length = MatchLength(here, there, maxLength);
    if (!Codable(length, distance)) return 2;
    found.longest.length = length;
    found.longest.distance = static_cast<uint32_t>(distance);
    return length;
}

// The search of FindMatches along chains or in buckets, before `position`
// itself is entered.
LzCandidates Search(LzMatcher& m, size_t position, uint32_t maxLength) {
    LzCandidates found;
    const uint8_t* here = m.data + position;
    if (maxLength > m.size - position) maxLength = static_cast<uint32_t>(m.size - position);
    uint32_t bestLength = SearchShort(m, position, maxLength, found);
    if (bestLength >= m.niceLength || bestLength >= maxLength) return found;
    if (position + 4 > m.size) return found;

    // The places with the same hash of four bytes, nearest first: from the
    // bucket or along the chain.
    const uint32_t hash = Hash4(here);
    const uint32_t* bucket = m.bucketDepth != 0 ? m.buckets.data() + size_t{hash} * m.bucketDepth : nullptr;
    uint32_t slot = m.head[hash];
    uint32_t candidate;
    if (bucket) {
        slot = slot == 0 ? m.bucketDepth - 1 : slot - 1;
        candidate = bucket[slot];
    } else {
        candidate = slot;
    }
    uint32_t links = m.maxChain;
    if (m.goodLength != 0 && bestLength >= m.goodLength) links >>= 2;
    for (; candidate != 0 && links > 0; links--) {
        const size_t from = candidate - 1;
        const size_t distance = position - from;
        if (distance > m.maxDistance) break;
        const uint8_t* there = m.data + from;
        if (bestLength < maxLength && there[bestLength] == here[bestLength] && Load32(there) == Load32(here)) {
            const uint32_t length = MatchLength(here, there, maxLength);
            if (length > bestLength && Codable(length, distance)) {
                // A quarter of the links left; with fewer than four, none
                // after this one (the loop's count must not run below 0).
                if (m.goodLength != 0 && bestLength < m.goodLength && length >= m.goodLength)
                    links = links >= 4 ? links >> 2 : 1;
                bestLength = length;
                found.longest.length = length;
                found.longest.distance = static_cast<uint32_t>(distance);
                if (length >= m.niceLength || length >= maxLength) break;
            }
        }
        uint32_t next;
        if (bucket) {
            // A bucket holds bucketDepth = maxChain places: the search never
            // comes round to the nearest again.
            slot = slot == 0 ? m.bucketDepth - 1 : slot - 1;
            next = bucket[slot];
        } else {
            next = m.chain[from & rar::WindowMask];
        }
        if (next >= candidate) break;  // the slot was reused by a newer position
        candidate = next;
    }
    return found;
}

// The search of FindMatches in a tree; enters `position` in every table.
LzCandidates SearchTree(LzMatcher& m, size_t position, uint32_t maxLength, std::vector<LzMatch>* all) {
    LzCandidates found;
    if (maxLength > m.size - position) maxLength = static_cast<uint32_t>(m.size - position);
    const uint32_t shortLength = SearchShort(m, position, maxLength, found);
    if (all && found.longest.length) all->push_back(found.longest);
    InsertShort(m, position);
    if (position + 3 >= m.size) return found;
    // Lengths rise along the list, so it holds at most MaxTreeLength.
    LzMatch list[MaxTreeLength];
    const uint32_t count = TreeDescent(m, position, shortLength, list);
    for (uint32_t i = 0; i < count; i++) {
        LzMatch match = list[i];
        const bool last = match.length >= maxLength || i + 1 == count;
        if (match.length >= maxLength) {
            match.length = maxLength;
            if (match.length <= found.longest.length) break;  // the three-byte group's match reached it
        } else if (last && match.length == m.niceLength) {
            // The descent compared no further: the longest may go on.
            const uint8_t* here = m.data + position;
            match.length += MatchLength(here + match.length, here + match.length - match.distance,
                                        maxLength - match.length);
        }
        found.longest = match;
        if (all) all->push_back(match);
        if (last) break;
    }
    return found;
}

}  // namespace

LzCandidates FindMatches(LzMatcher& m, size_t position, uint32_t maxLength, std::vector<LzMatch>* all) {
    InsertUpTo(m, position);
    if (m.treeDepth != 0) {
        const LzCandidates found = SearchTree(m, position, maxLength, all);
        m.inserted = position + 1;
        return found;
    }
    const LzCandidates found = Search(m, position, maxLength);
    if (all && found.longest.length) all->push_back(found.longest);
    InsertUpTo(m, position + 1);
    return found;
}
