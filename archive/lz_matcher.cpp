#include "archive/lz_matcher.h"

#include "archive/rar_format.h"

namespace {

constexpr uint32_t HashBits = 16;

inline uint32_t Hash3(const uint8_t* p) {
    const uint32_t v = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    return (v * 2654435761u) >> (32 - HashBits);
}

inline uint32_t Pair(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8); }

void InsertOne(LzMatcher& m, size_t pos) {
    if (pos + 1 < m.size) m.lastPair[Pair(m.data + pos)] = static_cast<uint32_t>(pos + 1);
    if (pos + 2 < m.size) {
        uint32_t& h = m.head[Hash3(m.data + pos)];
        m.chain[pos & rar::WindowMask] = h;
        h = static_cast<uint32_t>(pos + 1);
    }
}

}  // namespace

void InitMatcher(LzMatcher& m, const uint8_t* data, size_t size, uint32_t maxChain, uint32_t niceLength) {
    m.data = data;
    m.size = size;
    m.maxChain = maxChain;
    m.niceLength = niceLength;
    m.maxDistance = rar::WindowSize - 1;
    m.head.assign(size_t{1} << HashBits, 0);
    m.chain.assign(rar::WindowSize, 0);
    m.lastPair.assign(65536, 0);
    m.inserted = 0;
}

void InsertUpTo(LzMatcher& m, size_t position) {
    for (; m.inserted < position; m.inserted++) InsertOne(m, m.inserted);
}

LzCandidates FindMatches(LzMatcher& m, size_t position, uint32_t maxLength) {
    InsertUpTo(m, position);
    LzCandidates found;
    if (position + 2 <= m.size) {
        const uint32_t last = m.lastPair[Pair(m.data + position)];
        if (last != 0) found.pairDistance = static_cast<uint32_t>(position + 1 - last);
    }
    if (position + 3 > m.size) {
        InsertUpTo(m, position + 1);
        return found;
    }
    if (maxLength > m.size - position) maxLength = static_cast<uint32_t>(m.size - position);
    const uint8_t* here = m.data + position;
    uint32_t candidate = m.head[Hash3(here)];
    InsertUpTo(m, position + 1);
    uint32_t bestLength = 2;
    for (uint32_t links = m.maxChain; candidate != 0 && links > 0; links--) {
        const size_t from = candidate - 1;
        const size_t distance = position - from;
        if (distance > m.maxDistance) break;
        const uint8_t* there = m.data + from;
        if (bestLength < maxLength && there[bestLength] == here[bestLength] && there[0] == here[0] &&
            there[1] == here[1]) {
            const uint32_t length = MatchLength(here, there, maxLength);
            const bool codable = length >= 5 || (length == 4 && distance < rar::LongDistance2) ||
                                 (length == 3 && distance < rar::LongDistance1);
            if (length > bestLength && codable) {
                bestLength = length;
                found.longest.length = length;
                found.longest.distance = static_cast<uint32_t>(distance);
                if (length >= m.niceLength || length >= maxLength) break;
            }
        }
        const uint32_t next = m.chain[from & rar::WindowMask];
        if (next >= candidate) break;  // the slot was reused by a newer position
        candidate = next;
    }
    return found;
}
