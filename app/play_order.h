// The order the tunes play in: the list's, or shuffled rounds, and what the
// end of a tune leads to under the repeat choice. Plain functions over the
// player's PlayOrder; the tune count is the playlist's.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Playlist: after the last tune the first (the player's own behaviour).
// Track: the tune starts again. None: after the last tune the player stops,
// on the first.
enum class LoopMode { None, Track, Playlist };

struct PlayOrder {
    LoopMode loop = LoopMode::Playlist;
    bool shuffle = false;
    // Shuffled: every tune once, in the order of this round, and the place
    // in it of the tune playing; -1 before the round's first (just turned
    // on, or the round drawn on).
    std::vector<int32_t> round;
    int32_t place = -1;
    std::minstd_rand random;
};

// Turns shuffling on (a fresh round, which starts with a tune other than
// `playing`) or off (the list's order, on from the tune playing).
void setShuffle(PlayOrder& order, bool on, int32_t playing, int32_t count);

// The tune Next (+1) or Previous (-1) goes to from `playing`: the list's
// neighbour, wrapping at its ends, or the round's, where Next past its last
// draws a new round and Previous before its first wraps to its last.
int32_t stepTune(PlayOrder& order, int32_t playing, int32_t count, int32_t step);

// Where the end of tune `playing` leads: the tune to load, and whether the
// player stops there instead of playing it.
struct TuneAfterEnd {
    int32_t tune = 0;
    bool stop = false;
};
TuneAfterEnd tuneAfterEnd(PlayOrder& order, int32_t playing, int32_t count);
