/*
 * Checks the play order by stepping it and comparing the tunes that come out, mostly in a list of
 * nine. The shuffled cases start from a seeded PlayOrder, so their rounds are the same on each
 * run, and they test properties of a round rather than fixed tunes. Each step's result is passed
 * back as the tune playing, since a newly drawn round uses it to choose a different first tune.
 */
#include "app/play_order.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr int32_t Nine = 9;

// Seeding must come before setShuffle, which draws the first round at once. The place is then -1,
// so the first Next gives the round's first tune.
PlayOrder shuffledFrom(int32_t playing, uint32_t seed) {
    PlayOrder order;
    order.random.seed(seed);
    setShuffle(order, true, playing, Nine);
    return order;
}

// The tunes Next visits, `count` times from `playing`.
std::vector<int32_t> nexts(PlayOrder& order, int32_t playing, int count) {
    std::vector<int32_t> visited;
    for (int i = 0; i < count; i++) visited.push_back(playing = stepTune(order, playing, Nine, +1));
    return visited;
}

TEST(PlayOrder, TheListsOrderWrapsAtBothEnds) {
    // Previous from 0 of nine gives -1 % 9 = -1, brought back to 8 by adding the count. An empty
    // list gives 0 before the remainder is taken.
    struct Case {
        int32_t playing, step, count, want;
    } cases[] = {
        {0, +1, Nine, 1}, {7, +1, Nine, 8}, {8, +1, Nine, 0}, {0, -1, Nine, 8}, {5, -1, Nine, 4},
        {0, +1, 1, 0},    {0, -1, 1, 0},    {0, +1, 0, 0},
    };
    for (const Case& c : cases) {
        PlayOrder order;
        EXPECT_EQ(stepTune(order, c.playing, c.count, c.step), c.want)
            << c.playing << " step " << c.step << " of " << c.count;
    }
}

TEST(PlayOrder, AShuffleRoundHoldsEachTuneOnceAndNeverRepeatsTheTunePlaying) {
    for (uint32_t seed = 1; seed <= 40; seed++) {
        for (int32_t playing : {0, 4, 8}) {
            PlayOrder order = shuffledFrom(playing, seed);
            const std::vector<int32_t> round = nexts(order, playing, Nine);
            // Nine steps move the place from -1 to 8, so they stay within the round setShuffle
            // drew.
            EXPECT_EQ(std::set<int32_t>(round.begin(), round.end()).size(), size_t{Nine}) << "seed " << seed;
            EXPECT_NE(round.front(), playing) << "seed " << seed;
        }
    }
}

TEST(PlayOrder, RoundsFollowOneAnotherWithoutATuneTwiceInARow) {
    PlayOrder order = shuffledFrom(3, 7);
    const std::vector<int32_t> visited = nexts(order, 3, Nine * 30);
    // Slices of nine line up with the rounds because the walk starts before the first tune of one.
    for (size_t i = 0; i < visited.size(); i += Nine) {
        const std::set<int32_t> round(visited.begin() + i, visited.begin() + i + Nine);
        EXPECT_EQ(round.size(), size_t{Nine}) << "round " << i / Nine;
    }
    // This also covers the seams: at 9, a new round's first tune is compared with the last of the
    // round before.
    for (size_t i = 1; i < visited.size(); i++) EXPECT_NE(visited[i], visited[i - 1]) << "at " << i;
    // The rounds are drawn, not one order repeated.
    EXPECT_NE(std::vector<int32_t>(visited.begin(), visited.begin() + Nine),
              std::vector<int32_t>(visited.begin() + Nine, visited.begin() + 2 * Nine));
}

TEST(PlayOrder, PreviousWalksBackTheSameOrder) {
    PlayOrder order = shuffledFrom(2, 11);
    std::vector<int32_t> path = {2};
    for (int i = 0; i < 6; i++) path.push_back(stepTune(order, path.back(), Nine, +1));
    // Back from the sixth of the round to its first, then round to its last.
    int32_t playing = path.back();
    // After six steps the place is 5, and path[i] is the round's tune i - 1 because path begins
    // with the starting tune. The first step back therefore lands on place 4, which is path[5].
    for (int i = 5; i >= 1; i--) {
        playing = stepTune(order, playing, Nine, -1);
        EXPECT_EQ(playing, path[i]) << "step back " << 6 - i;
    }
    // Stepping back from place 0 wraps to place 8 without drawing, so a second order with the same
    // seed finds that tune as its ninth.
    const int32_t last = stepTune(order, playing, Nine, -1);
    PlayOrder again = shuffledFrom(2, 11);
    EXPECT_EQ(last, nexts(again, 2, Nine).back());
}

TEST(PlayOrder, ShuffleOffGoesOnInTheListsOrderFromTheTunePlaying) {
    PlayOrder order = shuffledFrom(0, 5);
    const int32_t playing = nexts(order, 0, 4).back();
    setShuffle(order, false, playing, Nine);
    EXPECT_EQ(stepTune(order, playing, Nine, +1), (playing + 1) % Nine);
    EXPECT_EQ(stepTune(order, playing, Nine, -1), (playing + Nine - 1) % Nine);
}

TEST(PlayOrder, TheEndOfATuneFollowsTheRepeatChoice) {
    struct Case {
        LoopMode loop;
        int32_t playing;
        TuneAfterEnd want;
    } cases[] = {
        {LoopMode::Playlist, 3, {4, false}}, {LoopMode::Playlist, 8, {0, false}},
        {LoopMode::Track, 3, {3, false}},    {LoopMode::Track, 8, {8, false}},
        {LoopMode::None, 3, {4, false}},     {LoopMode::None, 8, {0, true}},
    };
    for (const Case& c : cases) {
        PlayOrder order;
        order.loop = c.loop;
        const TuneAfterEnd got = tuneAfterEnd(order, c.playing, Nine);
        EXPECT_EQ(got.tune, c.want.tune) << static_cast<int>(c.loop) << " after " << c.playing;
        EXPECT_EQ(got.stop, c.want.stop) << static_cast<int>(c.loop) << " after " << c.playing;
    }
}

TEST(PlayOrder, ShuffledWithoutRepeatTheRoundsLastStopsOnTheNextRoundsFirst) {
    PlayOrder order = shuffledFrom(1, 3);
    order.loop = LoopMode::None;
    // The tune playing as shuffling began, then the round's nine.
    int32_t playing = 1;
    // The end numbered i finds the place at i - 1, so only i = 9 finds it at 8, the round's last.
    // That call also draws the next round and moves to its first tune.
    for (int i = 0; i <= Nine; i++) {
        const TuneAfterEnd after = tuneAfterEnd(order, playing, Nine);
        EXPECT_EQ(after.stop, i == Nine) << "end " << i;
        playing = after.tune;
    }
    // Started again, the stopped tune leads on through its new round.
    std::vector<int32_t> rest = nexts(order, playing, Nine - 1);
    // The stopped tune already holds place 0 of the new round, so it and the eight that follow
    // make up the nine.
    rest.insert(rest.begin(), playing);
    EXPECT_EQ(std::set<int32_t>(rest.begin(), rest.end()).size(), size_t{Nine});
    // Repeating one tune keeps it whatever the shuffle.
    order.loop = LoopMode::Track;
    EXPECT_EQ(tuneAfterEnd(order, 6, Nine).tune, 6);
}

}  // namespace
