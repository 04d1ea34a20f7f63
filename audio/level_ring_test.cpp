#include "audio/level_ring.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Rate = 44100;
constexpr uint64_t BlockFrames = 2048;
constexpr uint64_t SlicesPerBlock = BlockFrames / LevelSliceFrames;

// The slice numbered `n` of a channel that played from output frame 0: its
// left peak is its number, so a lookup tells which slice it found.
LevelSlice sliceNumbered(uint64_t n, float right = 0) {
    return {n * LevelSliceFrames, static_cast<uint32_t>(LevelSliceFrames), {static_cast<float>(n), right},
            static_cast<double>(n * LevelSliceFrames) / Rate};
}

void recordBlocks(LevelRing& ring, uint64_t fromBlock, uint64_t blocks) {
    for (uint64_t b = fromBlock; b < fromBlock + blocks; ++b)
        for (uint64_t i = 0; i < SlicesPerBlock; ++i) recordLevelSlice(ring, sliceNumbered(b * SlicesPerBlock + i));
}

// The level and the position heard at the output's playing clock: the
// output handed on `blocks` blocks and holds `latency` frames of them; the
// ring was cleared (a start, seek or tune change) before block `clearedAt`.
TEST(LevelRing, AnswersTheSliceHeardAtThePlayingFrame) {
    struct Case {
        std::string name;
        uint64_t blocks;
        uint64_t latency;
        std::optional<uint64_t> clearedAt;
        bool heard;
        uint64_t slice;         // the slice heard (its number)
        uint64_t framesInto;    // how far into it the position is
    };
    const uint64_t last = 10 * SlicesPerBlock - 1;
    const std::vector<Case> cases = {
        // No latency: the newest slice has been heard to its end.
        {"latency 0", 10, 0, {}, true, last, LevelSliceFrames},
        {"one block", 10, BlockFrames, {}, true, 9 * SlicesPerBlock, 0},
        {"three blocks", 10, 3 * BlockFrames, {}, true, 7 * SlicesPerBlock, 0},
        {"inside a slice", 10, 3 * BlockFrames - 100, {}, true, 7 * SlicesPerBlock, 100},
        // 300 blocks are 2400 slices: the ring went round several times.
        {"wrap", 300, 3 * BlockFrames + 1, {}, true, 297 * SlicesPerBlock - 1, LevelSliceFrames - 1},
        {"older than a full ring", 300, 200 * BlockFrames, {}, true, 300 * SlicesPerBlock - LevelRingSlices, 0},
        {"nothing recorded", 0, 0, {}, false, 0, 0},
        // Cleared two blocks ago: the three blocks still queued began with
        // music from before, which the channel no longer plays.
        {"cleared, not yet heard", 10, 3 * BlockFrames, 8, false, 0, 0},
        {"cleared, heard since", 10, 3 * BlockFrames, 6, true, 7 * SlicesPerBlock, 0},
        {"cleared last", 10, 0, 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRing ring;
        const uint64_t before = c.clearedAt.value_or(0);
        recordBlocks(ring, 0, before);
        if (c.clearedAt) clearLevelRing(ring);
        recordBlocks(ring, before, c.blocks - before);
        const HeardSlice heard = heardSliceAt(ring, c.blocks * BlockFrames - c.latency, Rate);
        EXPECT_EQ(heard.heard, c.heard);
        if (!c.heard) continue;
        EXPECT_EQ(heard.peak.left, static_cast<float>(c.slice));
        EXPECT_DOUBLE_EQ(heard.seconds, static_cast<double>(c.slice * LevelSliceFrames + c.framesInto) / Rate);
    }
}

// A block the output did not hand on is rendered again at the same frames:
// the slices recorded there the first time are dropped, the ring keeps the
// new ones and what came before them.
TEST(LevelRing, ABlockRenderedAgainReplacesTheFirstRendering) {
    LevelRing ring;
    recordBlocks(ring, 0, 2);
    for (uint64_t i = 0; i < SlicesPerBlock; ++i) recordLevelSlice(ring, sliceNumbered(SlicesPerBlock + i, 0.5f));
    const HeardSlice again = heardSliceAt(ring, BlockFrames + 3 * LevelSliceFrames, Rate);
    EXPECT_EQ(again.peak.left, static_cast<float>(SlicesPerBlock + 3));
    EXPECT_EQ(again.peak.right, 0.5f);
    EXPECT_EQ(ring.count, 2 * SlicesPerBlock);
    const HeardSlice before = heardSliceAt(ring, 2 * LevelSliceFrames, Rate);
    EXPECT_EQ(before.peak.left, 2.0f);
    EXPECT_EQ(before.peak.right, 0.0f);
}

// A channel paused: the output plays on without it, and its position stays
// at the end of what it rendered.
TEST(LevelRing, PastTheNewestSliceThePositionIsItsEnd) {
    LevelRing ring;
    recordBlocks(ring, 0, 2);
    const HeardSlice heard = heardSliceAt(ring, 40 * BlockFrames, Rate);
    EXPECT_TRUE(heard.heard);
    EXPECT_DOUBLE_EQ(heard.seconds, static_cast<double>(2 * BlockFrames) / Rate);
}

}  // namespace
