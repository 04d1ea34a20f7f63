#include "audio/output_rest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr size_t Frames = 4;
// A quarter of a second is 8 frames: two idle blocks are handed on, the
// third rests.
constexpr uint32_t Rate = 32;

// A render callback that answers Idle unless told to sound, and writes the
// number of its call into the block.
struct Renderer {
    std::atomic<bool> sounding{false};
    std::atomic<int> calls{0};
    std::function<void()> during;  // runs inside each render

    static RenderResult render(void* context, int16_t* out, size_t frames) {
        auto& r = *static_cast<Renderer*>(context);
        const int call = ++r.calls;
        const bool sound = r.sounding;
        if (r.during) r.during();
        for (size_t i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(call);
        return sound ? RenderResult::Sounding : RenderResult::Idle;
    }
};

uint64_t restsOf(OutputRest& rest) {
    std::lock_guard<std::mutex> lock(rest.mutex);
    return rest.rests;
}

// Waits until the output's thread has begun to rest: the count is raised
// under the lock that the rest's wait then gives up. Only a thread that
// never rests meets the limit, and the check after it fails.
void awaitRest(OutputRest& rest, uint64_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (restsOf(rest) < count && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_EQ(restsOf(rest), count);
}

class OutputRestTest : public ::testing::Test {
protected:
    OutputRest rest{Rate};
    Renderer renderer;
    int16_t block[2 * Frames] = {};

    void renderBlock() { renderOrRest(rest, Renderer::render, &renderer, block, Frames); }

    // Two idle blocks go to the device; the third, on a thread of its own,
    // finds the output idle and rests.
    std::thread startResting() {
        const uint64_t before = restsOf(rest);
        renderBlock();
        renderBlock();
        std::thread output([this] { renderBlock(); });
        awaitRest(rest, before + 1);
        return output;
    }
};

TEST_F(OutputRestTest, SoundingBlocksNeverRestAndIdleOnesOnlyOnceTheQueueHasPlayedOut) {
    renderer.sounding = true;
    for (int i = 0; i < 10; ++i) renderBlock();
    EXPECT_EQ(renderer.calls, 10);
    renderer.sounding = false;
    renderBlock();
    renderBlock();
    EXPECT_EQ(renderer.calls, 12);
    EXPECT_EQ(restsOf(rest), 0u) << "rested before two idle blocks had gone to the device";
    // A sounding block starts the count again.
    renderer.sounding = true;
    renderBlock();
    renderer.sounding = false;
    renderBlock();
    renderBlock();
    EXPECT_EQ(restsOf(rest), 0u);
}

TEST_F(OutputRestTest, AWakeFromAnotherThreadEndsTheRestAndTheBlockIsRenderedAfresh) {
    std::thread output = startResting();
    EXPECT_EQ(renderer.calls, 3) << "the block that found the output idle was rendered once";
    renderer.sounding = true;
    wakeFromRest(rest);
    output.join();
    EXPECT_EQ(renderer.calls, 4);
    EXPECT_EQ(block[0], 4) << "the silence rendered before the rest was handed on";
    // Idle again: the count starts from the wake.
    renderer.sounding = false;
    renderBlock();
    renderBlock();
    EXPECT_EQ(restsOf(rest), 1u);
}

TEST_F(OutputRestTest, AWakeDuringTheRenderThatFindsTheOutputIdleIsNotLost) {
    renderBlock();
    renderBlock();
    // The channel starts while the block renders silence (after the mix):
    // the wake comes before the thread would rest, and it renders again
    // instead.
    renderer.during = [&] {
        if (renderer.calls == 3) {
            renderer.sounding = true;
            wakeFromRest(rest);
        }
    };
    renderBlock();
    EXPECT_EQ(restsOf(rest), 0u);
    EXPECT_EQ(renderer.calls, 4);
    EXPECT_EQ(block[0], 4);
}

TEST_F(OutputRestTest, AHoldLetsARestingThreadGoWithItsSilenceAndKeepsItFromResting) {
    std::thread output = startResting();
    holdOffRest(rest, true);
    output.join();
    EXPECT_EQ(renderer.calls, 3) << "a held thread renders nothing more";
    EXPECT_EQ(block[0], 3);
    for (int i = 0; i < 3; ++i) renderBlock();  // held: no rest, however idle
    EXPECT_EQ(restsOf(rest), 1u);
    holdOffRest(rest, false);
    std::thread again([&] { renderBlock(); });
    awaitRest(rest, 2);
    wakeFromRest(rest);
    again.join();
}

// The PulseAudio output's own rest asks what each block comes to.
TEST(OutputRestFate, EachBlockIsHandedOnRestedOrRenderedAgain) {
    struct Case {
        const char* name;
        size_t idleBefore;  // idle frames already handed on
        RenderResult result;
        bool wokenWhileRendering;
        BlockFate fate;
        size_t idleAfter;
    };
    const Case cases[] = {
        {"sounding", 8, RenderResult::Sounding, false, BlockFate::HandOn, 0},
        {"idle, the queue not yet played out", 4, RenderResult::Idle, false, BlockFate::HandOn, 8},
        {"idle long enough", 8, RenderResult::Idle, false, BlockFate::Rest, 8},
        {"idle long enough, woken while it rendered", 8, RenderResult::Idle, true, BlockFate::RenderAgain, 0},
    };
    for (const Case& c : cases) {
        OutputRest rest{Rate};
        rest.idleFrames = c.idleBefore;
        const uint64_t ticket = restTicket(rest);
        if (c.wokenWhileRendering) wakeFromRest(rest);
        EXPECT_EQ(fateOfBlock(rest, ticket, c.result, Frames), c.fate) << c.name;
        EXPECT_EQ(rest.idleFrames, c.idleAfter) << c.name;
        EXPECT_EQ(rest.rests, c.fate == BlockFate::Rest ? 1u : 0u) << c.name;
        EXPECT_EQ(wokenSince(rest, ticket), c.wokenWhileRendering) << c.name;
    }
}

TEST(OutputRestFate, TheSilenceBeforeARestIsAQuarterOfASecondAtAnyRate) {
    EXPECT_EQ(OutputRest{44100}.restAfterFrames, 11025u);
    EXPECT_EQ(OutputRest{48000}.restAfterFrames, 12000u);
}

}  // namespace
