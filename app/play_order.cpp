#include "app/play_order.h"

#include <algorithm>
#include <numeric>

namespace {

// A new round of every tune once, in a random order; its first is not
// `avoid` where there is another to take, so no tune plays twice in a row.
void drawRound(PlayOrder& order, int32_t avoid, int32_t count) {
    order.round.resize(static_cast<size_t>(std::max(count, 0)));
    std::iota(order.round.begin(), order.round.end(), 0);
    std::shuffle(order.round.begin(), order.round.end(), order.random);
    if (count > 1 && order.round[0] == avoid) std::swap(order.round[0], order.round[1 + order.random() % (count - 1)]);
    order.place = -1;
}

bool roundFits(const PlayOrder& order, int32_t count) {
    return count > 0 && order.round.size() == static_cast<size_t>(count);
}

int32_t listStep(int32_t playing, int32_t count, int32_t step) {
    if (count <= 0) return 0;
    const int32_t next = (playing + (step > 0 ? 1 : -1)) % count;
    return next < 0 ? next + count : next;
}

}  // namespace

void setShuffle(PlayOrder& order, bool on, int32_t playing, int32_t count) {
    order.shuffle = on;
    if (on) drawRound(order, playing, count);
    else order.round.clear();
}

int32_t stepTune(PlayOrder& order, int32_t playing, int32_t count, int32_t step) {
    if (!order.shuffle) return listStep(playing, count, step);
    if (!roundFits(order, count)) drawRound(order, playing, count);
    if (count <= 0) return 0;
    if (step > 0) {
        if (order.place + 1 >= count) drawRound(order, playing, count);
        order.place++;
    } else {
        order.place = order.place <= 0 ? count - 1 : order.place - 1;
    }
    return order.round[order.place];
}

TuneAfterEnd tuneAfterEnd(PlayOrder& order, int32_t playing, int32_t count) {
    if (order.loop == LoopMode::Track) return {playing, false};
    if (order.loop == LoopMode::Playlist) return {stepTune(order, playing, count, +1), false};
    // None: the end of the last tune, in the list or the round, stops on the
    // first of the next pass.
    const bool last = order.shuffle && roundFits(order, count) ? order.place == count - 1 : playing == count - 1;
    return {stepTune(order, playing, count, +1), last};
}
