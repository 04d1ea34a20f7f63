#include "packer/lz_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testkit/sample_data.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> data(n);
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    return data;
}

// Switches a matcher made over data too small for buckets to them, before
// its first search.
void UseBuckets(LzMatcher& m) {
    m.bucketDepth = m.maxChain;
    m.buckets.assign(m.head.size() * m.maxChain, 0);
}

}  // namespace

TEST(LzMatcher, FindsLongestThenNearestMatch) {
    //                               0123456789012345678901234567
    const std::vector<uint8_t> data = Bytes("abcdXabcdeYabcdZZabcdeQ");
    LzMatcher m;
    InitMatcher(m, data.data(), data.size(), 64, 258);
    // "abcde" at 17: "abcde" at 5 (distance 12) beats the nearer "abcd" at 11.
    const LzCandidates c = FindMatches(m, 17, 258);
    EXPECT_EQ(c.longest.length, 5u);
    EXPECT_EQ(c.longest.distance, 12u);
    EXPECT_EQ(c.pairDistance, 6u);  // "ab" last seen at 11
}

TEST(LzMatcher, LimitsLengthAndFindsOverlappingRuns) {
    const std::vector<uint8_t> data(1000, 'a');
    LzMatcher m;
    InitMatcher(m, data.data(), data.size(), 64, 258);
    FindMatches(m, 0, 257);
    const LzCandidates c = FindMatches(m, 1, 257);
    EXPECT_EQ(c.longest.distance, 1u);
    EXPECT_EQ(c.longest.length, 257u);
    // Near the end the match stops at the data's end.
    const LzCandidates tail = FindMatches(m, 995, 257);
    EXPECT_EQ(tail.longest.length, 5u);
    const LzCandidates last = FindMatches(m, 998, 257);
    EXPECT_EQ(last.longest.length, 0u);  // two bytes left: no match of three
    EXPECT_EQ(last.pairDistance, 1u);
}

TEST(LzMatcher, NothingBeforeFirstOccurrence) {
    const std::vector<uint8_t> data = Bytes("abcdefgh");
    LzMatcher m;
    InitMatcher(m, data.data(), data.size(), 64, 258);
    for (size_t i = 0; i < data.size(); i++) {
        const LzCandidates c = FindMatches(m, i, 258);
        EXPECT_EQ(c.longest.length, 0u);
        EXPECT_EQ(c.pairDistance, 0u);
    }
}

TEST(LzMatcher, ReturnsOnlyCodableMatches) {
    // A three-byte match 8 KB or more back would need four bytes to code; a
    // four-byte match 256 KB or more back five.
    std::vector<uint8_t> data = RandomBytes(400000, 1);
    LzMatcher m;
    InitMatcher(m, data.data(), data.size(), 4096, 258);
    size_t threes = 0;
    for (size_t i = 0; i < data.size(); i++) {
        const LzCandidates c = FindMatches(m, i, 258);
        const LzMatch& l = c.longest;
        if (l.length == 0) continue;
        threes += l.length == 3;
        EXPECT_TRUE(l.length >= 5 || (l.length == 4 && l.distance < 0x40000) || (l.length == 3 && l.distance < 0x2000))
            << "at " << i << ": " << l.length << " at " << l.distance;
        EXPECT_TRUE(std::equal(data.begin() + i, data.begin() + i + l.length, data.begin() + i - l.distance));
    }
    EXPECT_GT(threes, 0u);  // random data has some near three-byte repeats
}

TEST(LzMatcher, FindsPlantedFarMatchButNotBeyondTheWindow) {
    for (const auto& [distance, found] : std::vector<std::pair<size_t, bool>>{{300000, true}, {(1u << 20) - 1, true},
                                                                             {(1u << 20) + 5, false}}) {
        std::vector<uint8_t> data = RandomBytes(distance + 100, 2);
        const size_t at = distance + 50;
        std::copy(data.begin() + 50, data.begin() + 70, data.begin() + at);
        LzMatcher m;
        InitMatcher(m, data.data(), data.size(), 4096, 258);
        InsertUpTo(m, at);
        const LzCandidates c = FindMatches(m, at, 258);
        if (found) {
            EXPECT_EQ(c.longest.length, 20u) << distance;
            EXPECT_EQ(c.longest.distance, distance);
        } else {
            EXPECT_LT(c.longest.length, 20u) << distance;
        }
    }
}

TEST(LzMatcher, MatchLengthStopsAtTheFirstDifferenceOrTheLimit) {
    // Differences on either side of the eight-byte steps, and limits that end
    // inside a step.
    struct Case {
        uint32_t differsAt;  // 40: no difference
        uint32_t limit;
        uint32_t expected;
    } cases[] = {
        {0, 40, 0}, {1, 40, 1}, {7, 40, 7}, {8, 40, 8}, {9, 40, 9}, {15, 40, 15}, {16, 40, 16},
        {33, 40, 33}, {40, 40, 40}, {40, 13, 13}, {12, 13, 12}, {13, 13, 13}, {5, 0, 0}, {40, 7, 7},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> a(48), b(48);
        for (size_t i = 0; i < a.size(); i++) a[i] = b[i] = uint8_t(i * 29 + 1);
        if (c.differsAt < 40) b[c.differsAt] ^= 0x80;
        EXPECT_EQ(MatchLength(a.data(), b.data(), c.limit), c.expected) << c.differsAt << " " << c.limit;
    }
}

TEST(LzMatcher, GoodLengthShortensTheSearch) {
    // A 40-byte match far back behind eight nearer 16-byte ones: a search of
    // nine links meets it, unless the first 16-byte match (good enough) cuts
    // the links left to a quarter.
    const std::vector<uint8_t> pattern = RandomBytes(40, 3);
    std::vector<uint8_t> data = pattern;
    for (int copy = 0; copy < 8; copy++) {
        data.insert(data.end(), pattern.begin(), pattern.begin() + 16);
        const std::vector<uint8_t> filler = RandomBytes(7, 10 + copy);
        data.insert(data.end(), filler.begin(), filler.end());
    }
    const size_t at = data.size();
    data.insert(data.end(), pattern.begin(), pattern.end());
    struct Case {
        uint32_t goodLength;
        uint32_t length;
        size_t distance;
    } cases[] = {{0, 40, at}, {32, 40, at}, {16, 16, 23}};
    for (const Case& c : cases) {
        LzMatcher m;
        InitMatcher(m, data.data(), data.size(), 9, 258, c.goodLength);
        const LzCandidates found = FindMatches(m, at, 258);
        EXPECT_EQ(found.longest.length, c.length) << c.goodLength;
        EXPECT_EQ(found.longest.distance, c.distance) << c.goodLength;
    }
}

// A good-enough match met with fewer than four links left ends the search
// there: a quarter of them is none. Nearest first: links-1 five-byte matches,
// a 10-byte one on the last link, and a 40-byte one beyond, out of reach.
// Along chains and in buckets.
TEST(LzMatcher, GoodLengthOnTheLastLinkEndsTheSearch) {
    const struct {
        uint32_t links;
        bool buckets;
    } cases[] = {{4, false}, {4, true}, {24, false}, {24, true}, {40, false}};
    for (const auto [links, buckets] : cases) {
        const std::vector<uint8_t> pattern = RandomBytes(40, 5);
        std::vector<uint8_t> data = pattern;
        const auto addCopy = [&](size_t length, unsigned seed) {
            data.insert(data.end(), pattern.begin(), pattern.begin() + length);
            const std::vector<uint8_t> filler = RandomBytes(7, seed);
            data.insert(data.end(), filler.begin(), filler.end());
        };
        addCopy(10, 100);
        const size_t tenAt = data.size() - 17;
        for (uint32_t copy = 0; copy + 1 < links; copy++) addCopy(5, 200 + copy);
        const size_t at = data.size();
        data.insert(data.end(), pattern.begin(), pattern.end());
        LzMatcher m;
        InitMatcher(m, data.data(), data.size(), links, 258, 8);
        if (buckets) UseBuckets(m);
        const LzCandidates found = FindMatches(m, at, 258);
        EXPECT_EQ(found.longest.length, 10u) << links << (buckets ? " in buckets" : " along chains");
        EXPECT_EQ(found.longest.distance, at - tenAt) << links << (buckets ? " in buckets" : " along chains");
    }
}

// Buckets hold the places a chain links, in the same order: every position of
// text and of module data gets the same candidates both ways, with and
// without a good length.
TEST(LzMatcher, BucketsFindWhatChainsFind) {
    std::vector<uint8_t> data = SampleData(SampleKind::Text, 150000, 7);
    const std::vector<uint8_t> module = SampleData(SampleKind::Module, 100000, 8);
    data.insert(data.end(), module.begin(), module.end());
    for (const uint32_t goodLength : {0u, 16u}) {
        LzMatcher buckets, chains;
        InitMatcher(buckets, data.data(), data.size(), 24, 96, goodLength);
        InitMatcher(chains, data.data(), data.size(), 24, 96, goodLength);
        // The data is too small to get buckets by itself.
        ASSERT_EQ(buckets.bucketDepth, 0u);
        UseBuckets(buckets);
        for (size_t p = 0; p < data.size(); p++) {
            const LzCandidates a = FindMatches(buckets, p, 257), b = FindMatches(chains, p, 257);
            if (a.longest.length != b.longest.length || a.longest.distance != b.longest.distance ||
                a.pairDistance != b.pairDistance) {
                ADD_FAILURE() << "position " << p << " good length " << goodLength << ": " << a.longest.length << "/"
                              << a.longest.distance << " against " << b.longest.length << "/" << b.longest.distance;
                break;
            }
        }
    }
}

namespace {

bool CodableMatch(uint32_t length, size_t distance) {
    return length >= 5 || (length == 4 && distance < 0x40000) || (length == 3 && distance < 0x2000);
}

// The longest match at `position` of at most `maxLength` bytes that can be
// coded, looking at every earlier place in the window.
uint32_t LongestByBruteForce(const std::vector<uint8_t>& data, size_t position, uint32_t maxLength) {
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(maxLength, data.size() - position));
    const size_t window = (1u << 20) - 1;
    uint32_t longest = 0;
    for (size_t from = position > window ? position - window : 0; from < position; from++) {
        const uint32_t length = MatchLength(&data[position], &data[from], limit);
        if (length >= 3 && length > longest && CodableMatch(length, position - from)) longest = length;
    }
    return longest;
}

// Checks the list a tree search gave at `position`: real, codable matches of
// rising length, the longest last.
void ExpectSoundList(const std::vector<uint8_t>& data, size_t position, const LzCandidates& found,
                     const std::vector<LzMatch>& list, const std::string& what) {
    uint32_t previous = 0;
    for (const LzMatch& match : list) {
        ASSERT_GT(match.length, previous) << what;
        ASSERT_GE(match.distance, 1u) << what;
        ASSERT_LE(match.distance, position) << what;
        ASSERT_LE(position + match.length, data.size()) << what;
        ASSERT_TRUE(CodableMatch(match.length, match.distance)) << what << ": " << match.length << " at " << match.distance;
        ASSERT_TRUE(std::equal(data.begin() + position, data.begin() + position + match.length,
                               data.begin() + position - match.distance))
            << what << ": " << match.length << " at " << match.distance;
        previous = match.length;
    }
    if (list.empty()) {
        EXPECT_EQ(found.longest.length, 0u) << what;
    } else {
        EXPECT_EQ(found.longest.length, list.back().length) << what;
        EXPECT_EQ(found.longest.distance, list.back().distance) << what;
    }
}

}  // namespace

// Without a depth limit a descent meets the longest match: the places whose
// bytes sort next to the new position's are on its way. Every position of
// small inputs with repeats, against a search of every earlier place; with a
// short limit on compared bytes the longest is extended as far as it goes.
TEST(LzMatchTree, FindsTheLongestMatchAtEveryPosition) {
    std::vector<uint8_t> mixed = SampleData(SampleKind::Text, 1500, 21);
    for (const uint8_t b : SampleData(SampleKind::Module, 1000, 22)) mixed.push_back(b);
    mixed.insert(mixed.end(), mixed.begin() + 200, mixed.begin() + 700);  // a long copy
    const struct {
        const char* label;
        std::vector<uint8_t> data;
        uint32_t niceLength;
    } cases[] = {
        {"text", SampleData(SampleKind::Text, 3000, 11), 258},
        {"repetitive", SampleData(SampleKind::Repetitive, 3000, 12), 258},
        {"module", SampleData(SampleKind::Module, 3000, 13), 258},
        {"random", RandomBytes(2000, 14), 258},
        {"mixed", mixed, 258},
        {"mixed, nice 16", mixed, 16},
        {"repetitive, nice 16", SampleData(SampleKind::Repetitive, 3000, 12), 16},
    };
    for (const auto& c : cases) {
        LzMatcher m;
        InitMatchTree(m, c.data.data(), c.data.size(), 100000, c.niceLength);
        std::vector<LzMatch> list;
        for (size_t p = 0; p < c.data.size(); p++) {
            list.clear();
            const LzCandidates found = FindMatches(m, p, 257, &list);
            const std::string what = std::string(c.label) + " at " + std::to_string(p);
            ExpectSoundList(c.data, p, found, list, what);
            if (HasFatalFailure()) return;
            const uint32_t longest = LongestByBruteForce(c.data, p, 257);
            if (c.niceLength == 258) {
                ASSERT_EQ(found.longest.length, longest) << what;
            } else {
                // A match as long as the compared bytes ends the descent
                // before it meets the longest; the one found goes on as far
                // as it reaches.
                ASSERT_LE(found.longest.length, longest) << what;
                if (longest >= c.niceLength) ASSERT_GE(found.longest.length, c.niceLength) << what;
                else ASSERT_EQ(found.longest.length, longest) << what;
            }
        }
    }
}

// A depth limit keeps every match sound and finds no more than the whole
// tree does; positions that are only entered (as inside a long match) keep
// the tree whole for later searches.
TEST(LzMatchTree, DepthLimitAndPositionsOnlyEntered) {
    const std::vector<uint8_t> data = SampleData(SampleKind::Text, 20000, 31);
    LzMatcher shallow, full;
    InitMatchTree(shallow, data.data(), data.size(), 4, 258);
    InitMatchTree(full, data.data(), data.size(), 100000, 258);
    std::vector<LzMatch> list;
    uint32_t shorter = 0;
    for (size_t p = 0; p < data.size(); p++) {
        if (p % 7 == 3) continue;  // entered by the next search without a search of its own
        list.clear();
        const LzCandidates found = FindMatches(shallow, p, 257, &list);
        ExpectSoundList(data, p, found, list, "at " + std::to_string(p));
        if (HasFatalFailure()) return;
        const LzCandidates whole = FindMatches(full, p, 257);
        ASSERT_LE(found.longest.length, whole.longest.length) << p;
        shorter += found.longest.length < whole.longest.length;
        // Only positions that were entered can be matched.
        ASSERT_EQ(whole.longest.length, LongestByBruteForce(data, p, 257)) << p;
    }
    EXPECT_GT(shorter, 0u);  // four nodes are not always enough
}

// Positions reuse the slots of those one window before them: after the
// window has come round, copies up to one window back are found and farther
// ones are not, and the stream's last bytes are matched up to its end.
TEST(LzMatchTree, WindowWrapAndStreamEnd) {
    constexpr size_t Window = size_t{1} << 20;
    std::vector<uint8_t> data = RandomBytes(Window + 600000, 41);
    const struct {
        size_t at;
        size_t distance;
        bool found;
    } cases[] = {{Window + 100000, 1, true},          {Window + 200000, 5000, true},
                 {Window + 300000, 300000, true},     {Window + 400000, Window - 1, true},
                 {Window + 500000, Window, false},    {Window + 550000, Window + 5, false}};
    // Byte by byte, as a decoder copies: a copy one back is a run.
    for (const auto& c : cases)
        for (size_t i = 0; i < 30; i++) data[c.at + i] = data[c.at + i - c.distance];
    // The last 40 bytes repeat 40 bytes from 1000 back.
    std::copy(data.end() - 1040, data.end() - 1000, data.end() - 40);
    LzMatcher m;
    InitMatchTree(m, data.data(), data.size(), 48, 128);
    for (const auto& c : cases) {
        InsertUpTo(m, c.at);
        const LzCandidates found = FindMatches(m, c.at, 257);
        if (c.found) {
            EXPECT_GE(found.longest.length, 30u) << c.distance;
            EXPECT_EQ(found.longest.distance, c.distance);
        } else {
            EXPECT_LT(found.longest.length, 30u) << c.distance;
        }
    }
    for (size_t left : {40, 20, 5, 4}) {
        const size_t p = data.size() - left;
        InsertUpTo(m, p);
        const LzCandidates found = FindMatches(m, p, 257);
        EXPECT_EQ(found.longest.length, left) << left << " bytes left";
        EXPECT_EQ(found.longest.distance, 1000u) << left << " bytes left";
    }
    // Three bytes left: the nearest three-byte group; two: no match.
    InsertUpTo(m, data.size() - 3);
    const LzCandidates three = FindMatches(m, data.size() - 3, 257);
    EXPECT_EQ(three.longest.length, 3u);
    EXPECT_EQ(three.longest.distance, 1000u);
    EXPECT_EQ(FindMatches(m, data.size() - 2, 257).longest.length, 0u);
}
