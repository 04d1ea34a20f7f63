/*
 * Decides under one mutex whether a rendered block is handed on, rendered again or held back for a
 * rest. The caller takes a ticket, renders without the lock, then hands the ticket back; a wake
 * count that differs from it reveals a wake from any moment in between.
 */
#include "audio/output_rest.h"

namespace {

// fateOfBlock under the rest's lock.
BlockFate fateHeld(OutputRest& rest, uint64_t ticket, RenderResult result, size_t frames) {
    if (result == RenderResult::Sounding) {
        rest.idleFrames = 0;
        return BlockFate::HandOn;
    }
    // Tested before this block is added: at 44100 frames a second the limit is 11025, so with
    // 2048-frame blocks the sixth idle one still goes on (10240 before it) and the seventh rests.
    if (rest.idleFrames < rest.restAfterFrames || rest.holds > 0) {
        rest.idleFrames += frames;
        return BlockFate::HandOn;
    }
    if (rest.wakes != ticket) {
        rest.idleFrames = 0;
        return BlockFate::RenderAgain;
    }
    ++rest.rests;
    return BlockFate::Rest;
}

}  // namespace

OutputRest::OutputRest(uint32_t rate)
    : restAfterFrames(static_cast<size_t>(uint64_t{rate} * SilenceBeforeRest.count() / 1000)) {}

void renderOrRest(OutputRest& rest, OutputRender render, void* context, int16_t* out, size_t frames) {
    for (;;) {
        // A wake that comes while the block renders is after the ticket: the
        // rest below does not begin then.
        const uint64_t ticket = restTicket(rest);
        const RenderResult result = render(context, out, frames);
        std::unique_lock<std::mutex> lock(rest.mutex);
        const BlockFate fate = fateHeld(rest, ticket, result, frames);
        if (fate == BlockFate::HandOn) return;
        if (fate == BlockFate::Rest) {
            // The lock is held from the decision into the wait, so a wake cannot slip in between
            // unnoticed.
            rest.signal.wait(lock, [&] { return rest.wakes != ticket || rest.holds > 0; });
            if (rest.wakes == ticket) return;  // held: the owner pauses or closes the output
            // Without this, a block that is idle again would rest at once instead of being handed
            // on.
            rest.idleFrames = 0;
        }
        // Woken (perhaps while the idle block rendered): render it afresh.
    }
}

void wakeFromRest(OutputRest& rest) {
    {
        std::lock_guard<std::mutex> lock(rest.mutex);
        ++rest.wakes;
    }
    rest.signal.notify_all();
}

void holdOffRest(OutputRest& rest, bool hold) {
    {
        std::lock_guard<std::mutex> lock(rest.mutex);
        // Counted, not a flag, so owners may overlap; each true needs its own false before rests
        // resume.
        rest.holds += hold ? 1 : -1;
    }
    rest.signal.notify_all();
}

uint64_t restTicket(OutputRest& rest) {
    std::lock_guard<std::mutex> lock(rest.mutex);
    return rest.wakes;
}

BlockFate fateOfBlock(OutputRest& rest, uint64_t ticket, RenderResult result, size_t frames) {
    std::lock_guard<std::mutex> lock(rest.mutex);
    return fateHeld(rest, ticket, result, frames);
}

bool wokenSince(OutputRest& rest, uint64_t ticket) {
    std::lock_guard<std::mutex> lock(rest.mutex);
    return rest.wakes != ticket;
}

void forgetSilence(OutputRest& rest) {
    std::lock_guard<std::mutex> lock(rest.mutex);
    rest.idleFrames = 0;
}
