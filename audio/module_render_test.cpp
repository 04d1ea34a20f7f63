#include "audio/module_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t Rate = 44100;
constexpr size_t HalfSecond = Rate / 2;
constexpr size_t OutputBlock = 2048;

std::vector<uint8_t> readTune(const char* name) {
    std::ifstream in(std::string(QUORREL_TUNES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads `frames` frames as the output does, a block at a time.
std::vector<float> play(ModuleRender& m, size_t frames) {
    std::vector<float> out(2 * frames);
    size_t got = 0;
    while (got < frames) {
        const size_t n = readModuleRender(m, Rate, out.data() + 2 * got, std::min(OutputBlock, frames - got));
        if (n == 0) break;
        got += n;
    }
    out.resize(2 * got);
    return out;
}

// The first frame at which two renderings part, or their common length.
size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<size_t>(at.first - a.begin()) / 2;
}

class ModuleRenderTest : public testing::Test {
protected:
    void SetUp() override {
        tune = readTune("menutheme.it");
        ASSERT_FALSE(tune.empty()) << "cannot read " << QUORREL_TUNES_DIR << "/menutheme.it";
    }

    void open(ModuleRender& m) { ASSERT_TRUE(openModuleRender(m, tune.data(), tune.size())); }

    std::vector<uint8_t> tune;  // an IT module whose notes ring on in the background
};

// Wherever the module stands, a rewind to the start sounds exactly as the
// first start did. After libopenmpt's own seek, at some places in this tune,
// the notes that were sounding faded out over the restart's first 6 to 40 ms.
TEST_F(ModuleRenderTest, ARewindStartsAsTheFirstStartDid) {
    ModuleRender first;
    open(first);
    const std::vector<float> start = play(first, HalfSecond);
    ASSERT_EQ(start.size(), 2 * HalfSecond);

    ModuleRender m;
    open(m);
    for (size_t stretches = 1; stretches <= 12; ++stretches) {
        SCOPED_TRACE(testing::Message() << "rewound " << stretches << " stretches in");
        // Some frames short of the stretches, so that the last one was rendered.
        play(m, stretches * RenderAheadFrames - 100);
        seekModuleRender(m, 0, 0);
        const std::vector<float> again = play(m, HalfSecond);
        ASSERT_EQ(again.size(), start.size());
        EXPECT_EQ(firstDifference(again, start), HalfSecond);
    }
}

// A seek elsewhere goes on from there at once: what was rendered ahead of
// the seek is dropped. (libopenmpt's seek keeps the notes' state, so the
// comparison is with a module that rendered as far before its seek.)
TEST_F(ModuleRenderTest, ASeekDropsWhatWasRenderedAhead) {
    struct Case {
        int32_t order, row;
    };
    for (const Case c : {Case{1, 0}, Case{0, 16}, Case{2, 8}}) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << ", row " << c.row);
        ModuleRender whole;  // played its first stretch to the end
        open(whole);
        play(whole, RenderAheadFrames);
        seekModuleRender(whole, c.order, c.row);
        const std::vector<float> expected = play(whole, HalfSecond);

        ModuleRender half;   // played half of it, the rest rendered ahead
        open(half);
        play(half, RenderAheadFrames / 2);
        seekModuleRender(half, c.order, c.row);
        const std::vector<float> got = play(half, HalfSecond);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(firstDifference(got, expected), HalfSecond);
    }
}

// Reading block by block gives what libopenmpt renders, to the module's end;
// after the end nothing more comes until a rewind.
TEST_F(ModuleRenderTest, PlaysToItsEndOnceAndAgainAfterARewind) {
    ModuleRender m;
    open(m);
    const double seconds = moduleRenderSeconds(m);
    ASSERT_GT(seconds, 1.0);
    const size_t total = play(m, static_cast<size_t>(seconds * Rate) + Rate).size() / 2;
    EXPECT_NEAR(static_cast<double>(total) / Rate, seconds, 0.05);
    float frame[2];
    EXPECT_EQ(readModuleRender(m, Rate, frame, 1), 0u);
    seekModuleRender(m, 0, 0);
    EXPECT_EQ(readModuleRender(m, Rate, frame, 1), 1u);
}

// A seek by time lands where what is left to play is the rest of the tune:
// forward from the start, back from further on, past the end (nothing left),
// and before the start, which starts afresh as the first start did.
TEST_F(ModuleRenderTest, ASeekByTimeLeavesTheRestOfTheTuneToPlay) {
    ModuleRender fresh;
    open(fresh);
    const double seconds = moduleRenderSeconds(fresh);
    ASSERT_GT(seconds, 10.0);
    const std::vector<float> start = play(fresh, HalfSecond);
    struct Case {
        const char* name;
        size_t playedFirst;  // frames played before the seek
        double to;
        double left;  // seconds left to play after it
    } cases[] = {
        {"forward", 0, 4.0, seconds - 4.0},
        {"back", 8 * Rate, 2.0, seconds - 2.0},
        {"past the end", Rate, seconds + 5.0, 0.0},
        {"before the start", 3 * Rate, -3.0, seconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleRender m;
        open(m);
        play(m, c.playedFirst);
        seekModuleRenderSeconds(m, c.to);
        const std::vector<float> rest = play(m, static_cast<size_t>(seconds * Rate) + Rate);
        EXPECT_NEAR(static_cast<double>(rest.size() / 2) / Rate, c.left, 0.1);
        if (c.to <= 0) {
            EXPECT_EQ(firstDifference(rest, start), HalfSecond);
        }
    }
}

// Opening again replaces what the record held: a block that is no module
// leaves it empty, and the tune opened after it starts from its beginning.
TEST_F(ModuleRenderTest, OpeningAgainReplacesTheModule) {
    ModuleRender fresh;
    open(fresh);
    const std::vector<float> start = play(fresh, HalfSecond);

    ModuleRender m;
    open(m);
    play(m, RenderAheadFrames / 2);
    const std::vector<uint8_t> garbage(4096, 0x5A);
    EXPECT_FALSE(openModuleRender(m, garbage.data(), garbage.size()));
    EXPECT_TRUE(play(m, 1).empty());
    open(m);
    const std::vector<float> again = play(m, HalfSecond);
    ASSERT_EQ(again.size(), start.size());
    EXPECT_EQ(firstDifference(again, start), HalfSecond);
}

TEST(ModuleRender, WhatIsNoModuleOpensNothing) {
    const std::vector<uint8_t> garbage(4096, 0x5A);
    ModuleRender m;
    EXPECT_FALSE(openModuleRender(m, garbage.data(), garbage.size()));
    float frame[2];
    EXPECT_EQ(readModuleRender(m, Rate, frame, 1), 0u);
    seekModuleRender(m, 0, 0);
    EXPECT_EQ(readModuleRender(m, Rate, frame, 1), 0u);
    seekModuleRenderSeconds(m, 2.0);
    EXPECT_EQ(readModuleRender(m, Rate, frame, 1), 0u);
    EXPECT_EQ(moduleRenderSeconds(m), 0.0);
}

}  // namespace
