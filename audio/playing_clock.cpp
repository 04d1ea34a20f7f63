/*
 * Keeps the total handed on and the latest note of the queue under one mutex, and extrapolates
 * from that note when the position is read.
 */
#include "audio/playing_clock.h"

#include <algorithm>

void handOnFrames(PlayingClock& clock, size_t frames) {
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.handedOn += frames;
}

void noteQueued(PlayingClock& clock, uint64_t queued, std::chrono::steady_clock::time_point at, bool advancing) {
    std::lock_guard<std::mutex> lock(clock.mutex);
    // Capped, since a larger queue would wrap the unsigned subtraction.
    clock.heard = clock.handedOn - std::min(queued, clock.handedOn);
    clock.heardAt = at;
    clock.advancing = advancing;
}

OutputPosition playingPosition(const PlayingClock& clock, std::chrono::steady_clock::time_point now) {
    std::lock_guard<std::mutex> lock(clock.mutex);
    uint64_t heard = clock.heard;
    if (clock.advancing && now > clock.heardAt) {
        const double seconds = std::chrono::duration<double>(now - clock.heardAt).count();
        heard += static_cast<uint64_t>(seconds * clock.rate);
    }
    // With 300 handed on, an estimate of 1100 becomes 300.
    clock.answered = std::max(clock.answered, std::min(heard, clock.handedOn));
    return {clock.handedOn, clock.answered};
}
