#include "archive/lz_matcher.h"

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

inline uint32_t Pair(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }

void InsertOne(LzMatcher& m, size_t pos) {
    const uint8_t* p = m.data + pos;
    const uint32_t mark = static_cast<uint32_t>(pos + 1);
    if (pos + 1 < m.size) m.lastPair[Pair(p)] = mark;
    if (pos + 2 < m.size) m.lastTriple[Hash3(p)] = mark;
    if (pos + 3 < m.size) {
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
}

inline bool Codable(uint32_t length, size_t distance) {
    return length >= 5 || (length == 4 && distance < rar::LongDistance2) ||
           (length == 3 && distance < rar::LongDistance1);
}

}  // namespace

void InitMatcher(LzMatcher& m, const uint8_t* data, size_t size, uint32_t maxChain, uint32_t niceLength,
                 uint32_t goodLength) {
    m.data = data;
    m.size = size;
    m.maxChain = maxChain;
    m.goodLength = goodLength;
    m.niceLength = niceLength;
    m.maxDistance = rar::WindowSize - 1;
    m.bucketDepth = maxChain <= MaxBucketDepth && size >= BucketsFrom ? maxChain : 0;
    m.head.assign(size_t{1} << HashBits, 0);
    if (m.bucketDepth != 0) {
        m.buckets.assign((size_t{1} << HashBits) * m.bucketDepth, 0);
        m.chain.clear();
    } else {
        m.chain.assign(rar::WindowSize, 0);
        m.buckets.clear();
    }
    m.lastTriple.assign(size_t{1} << TripleHashBits, 0);
    m.lastPair.assign(65536, 0);
    m.inserted = 0;
}

void InsertUpTo(LzMatcher& m, size_t position) {
    for (; m.inserted < position; m.inserted++) InsertOne(m, m.inserted);
}

namespace {

// The search of FindMatches, before `position` itself is entered.
LzCandidates Search(LzMatcher& m, size_t position, uint32_t maxLength) {
    LzCandidates found;
    const uint8_t* here = m.data + position;
    if (position + 2 <= m.size) {
        const uint32_t last = m.lastPair[Pair(here)];
        if (last != 0) found.pairDistance = static_cast<uint32_t>(position + 1 - last);
    }
    if (position + 3 > m.size) return found;
    if (maxLength > m.size - position) maxLength = static_cast<uint32_t>(m.size - position);
    const uint32_t triple = m.lastTriple[Hash3(here)];

    uint32_t bestLength = 2;
    if (triple != 0) {
        const size_t distance = position + 1 - triple;
        const uint8_t* there = here - distance;
        if (distance <= m.maxDistance && there[0] == here[0] && there[1] == here[1] && there[2] == here[2]) {
            const uint32_t length = MatchLength(here, there, maxLength);
            if (length >= 3 && Codable(length, distance)) {
                bestLength = length;
                found.longest.length = length;
                found.longest.distance = static_cast<uint32_t>(distance);
                if (length >= m.niceLength || length >= maxLength) return found;
            }
        }
    }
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

}  // namespace

LzCandidates FindMatches(LzMatcher& m, size_t position, uint32_t maxLength) {
    InsertUpTo(m, position);
    const LzCandidates found = Search(m, position, maxLength);
    InsertUpTo(m, position + 1);
    return found;
}
