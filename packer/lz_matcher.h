// Match finding for the compressor: hash chains (or, for short searches,
// buckets, or for optimal parsing binary trees) of four-byte groups over the
// data already seen, reaching back at most one window (1 MB), and the nearest
// earlier place of each three-byte and two-byte group for the short matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct LzMatch {
    uint32_t length = 0;  // 0: no match
    uint32_t distance = 0;
};

// Buckets serve searches of at most MaxBucketDepth links over streams of at
// least BucketsFrom bytes. Over smaller ones the chains stay in the caches and
// cost less to fill than the buckets' scattered slots; over larger ones the
// buckets pack faster (bench/pack-speed compares the two).
constexpr uint32_t MaxBucketDepth = 32;
constexpr size_t BucketsFrom = size_t{3} << 20;

// Trees compare at most this many bytes in a descent.
constexpr uint32_t MaxTreeLength = 258;

struct LzMatcher {
    const uint8_t* data = nullptr;  // the whole stream; matches reach back into it
    size_t size = 0;
    uint32_t maxChain = 0;     // chain links followed per search
    uint32_t goodLength = 0;   // once a match is this long, a quarter of the links left are followed
    uint32_t niceLength = 0;   // a match this long ends the search
    uint32_t maxDistance = 0;
    // Buckets keep, per hash of four bytes, the last maxChain positions
    // instead of a chain: the same places in the same order, read side by
    // side from one place in memory rather than one after the other across
    // the whole window.
    uint32_t bucketDepth = 0;         // 0: chains
    // Trees keep, per hash of four bytes, the places seen in the order of the
    // bytes that follow them, the latest at the root: one descent from the
    // root meets ever longer matches and enters the new position as the new
    // root, so every position is entered by a descent of its own.
    uint32_t treeDepth = 0;           // 0: no trees; else nodes visited per descent
    std::vector<uint32_t> head;       // per hash of four bytes: last position + 1, 0 for none;
                                      // with buckets the slot the next position takes;
                                      // with trees the root + 1
    std::vector<uint32_t> chain;      // per position modulo the window: previous position + 1;
                                      // with trees two: the smaller and the greater subtree's root + 1
    std::vector<uint32_t> buckets;    // per hash bucketDepth slots of position + 1, a ring
    std::vector<uint32_t> lastTriple;  // per hash of three bytes: last position + 1
    std::vector<uint32_t> lastPair;   // per two-byte value: last position + 1
    size_t inserted = 0;             // positions below this are in the chains
};

// Prepares a matcher over `size` bytes of `data` (the bytes stay the caller's).
// `goodLength` 0: every search follows up to `maxChain` links.
void InitMatcher(LzMatcher& matcher, const uint8_t* data, size_t size, uint32_t maxChain,
                 uint32_t niceLength, uint32_t goodLength = 0);

// Prepares a matcher of binary trees over `size` bytes of `data`: a descent
// visits at most `depth` nodes and compares at most `niceLength` bytes (a
// match that long ends it; the one returned is extended as far as it goes).
void InitMatchTree(LzMatcher& matcher, const uint8_t* data, size_t size, uint32_t depth, uint32_t niceLength);

// Enters every position below `position` into the chains (or trees).
void InsertUpTo(LzMatcher& matcher, size_t position);

struct LzCandidates {
    LzMatch longest;            // length 3 or more, or none
    uint32_t pairDistance = 0;  // nearest earlier occurrence of the next two bytes, 0 for none
};

// The match candidates for the bytes at `position`, which must not have been
// entered yet; this call enters it (and every position before it). The
// longest match is at most `maxLength` long and among equal lengths the
// nearest that the search meets: the nearest three-byte group, then the
// chain of four-byte groups from near to far. Matches of length 3 at 8 KB or farther and of length 4 at 256 KB or
// farther are not returned: their codes make them longer by one or two, so
// they cannot be coded at all.
// With trees, the longest match is the longest the descent meets, and `all`
// (when given) gets every match the search meets that is longer than each
// one before it: the nearest three-byte group, then those of the descent, the
// longest last. With chains it gets the longest alone.
LzCandidates FindMatches(LzMatcher& matcher, size_t position, uint32_t maxLength,
                         std::vector<LzMatch>* all = nullptr);

// Number of bytes at `a` and `b` that agree, at most `limit`. Compares eight
// bytes at a time: the lowest differing bit of two little-endian words lies in
// the first differing byte.
inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t n = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; n + 8 <= limit; n += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + uint32_t(__builtin_ctzll(x ^ y) >> 3);
    }
#endif
    while (n < limit && a[n] == b[n]) n++;
    return n;
}
