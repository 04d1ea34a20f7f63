#include "audio/output_rest.h"

void renderOrRest(OutputRest& rest, OutputRender render, void* context, int16_t* out, size_t frames,
                  size_t restAfterFrames) {
    for (;;) {
        uint64_t ticket;
        {
            std::lock_guard<std::mutex> lock(rest.mutex);
            ticket = rest.wakes;
        }
        // A wake that comes while the block renders is after the ticket: the
        // rest below does not begin then.
        const RenderResult result = render(context, out, frames);
        std::unique_lock<std::mutex> lock(rest.mutex);
        if (result == RenderResult::Sounding) {
            rest.idleFrames = 0;
            return;
        }
        if (rest.idleFrames < restAfterFrames || rest.holds > 0) {
            rest.idleFrames += frames;
            return;
        }
        if (rest.wakes == ticket) {
            ++rest.rests;
            rest.signal.wait(lock, [&] { return rest.wakes != ticket || rest.holds > 0; });
            if (rest.wakes == ticket) return;  // held: the owner pauses or closes the output
        }
        // Woken (perhaps while the idle block rendered): render it afresh.
        rest.idleFrames = 0;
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
        rest.holds += hold ? 1 : -1;
    }
    rest.signal.notify_all();
}
