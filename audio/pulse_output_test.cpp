// The output straight to a PulseAudio server, played into a server of the
// test's own whose null sink's monitor is recorded (testkit/pulse_server.h),
// and the choice of the output among the drivers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/output_driver.h"
#include "testkit/pulse_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint32_t Rate = 44100;
constexpr int32_t PatternEnd = 30000;

// Renders a counting pattern (left n, right -n, n from 1 on) while
// `sounding`, else silence, answered Idle.
struct PatternRender {
    std::atomic<bool> sounding{true};
    std::atomic<uint64_t> calls{0};
    std::atomic<size_t> smallestBlock{SIZE_MAX}, largestBlock{0};
    int32_t next = 1;  // the output thread's
    std::mutex mutex;
    std::condition_variable sounded;
    std::optional<Clock::time_point> firstSound;
};

RenderResult renderPattern(void* context, int16_t* out, size_t frames) {
    PatternRender& r = *static_cast<PatternRender*>(context);
    ++r.calls;
    r.smallestBlock = std::min(r.smallestBlock.load(), frames);
    r.largestBlock = std::max(r.largestBlock.load(), frames);
    if (!r.sounding) {
        std::fill(out, out + 2 * frames, 0);
        return RenderResult::Idle;
    }
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.firstSound) r.firstSound = Clock::now();
    }
    r.sounded.notify_all();
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<int16_t>(r.next);
        out[2 * i + 1] = static_cast<int16_t>(-r.next);
        r.next = r.next == PatternEnd ? 1 : r.next + 1;
    }
    return RenderResult::Sounding;
}

// The first frame at or after `from` whose left sample is `value`, or, for
// a `value` of 0, the first that sounds at all.
std::optional<size_t> findFrame(const std::vector<int16_t>& samples, int32_t value, size_t from = 0) {
    for (size_t f = from; 2 * f + 1 < samples.size(); ++f) {
        if (value ? samples[2 * f] == value : samples[2 * f] != 0) return f;
    }
    return std::nullopt;
}

// How many frames from `frame` on follow the pattern without a gap.
size_t patternRun(const std::vector<int16_t>& samples, size_t frame) {
    size_t run = 0;
    int32_t expected = samples[2 * frame];
    for (size_t f = frame; 2 * f + 1 < samples.size(); ++f, ++run) {
        if (samples[2 * f] != expected || samples[2 * f + 1] != -expected) break;
        expected = expected == PatternEnd ? 1 : expected + 1;
    }
    return run;
}

// Context switches so far of this process's thread named `name`; -1 when
// there is none.
long threadSwitches(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        std::getline(comm, found);
        if (found != name) continue;
        std::ifstream status(task.path() / "status");
        long total = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
        }
        return total;
    }
    return -1;
}

class PulseOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startPulseServer(server, Rate));
        setenv("PULSE_SERVER", server.address.c_str(), 1);
        ASSERT_TRUE(startPulseRecording(recording, server, Rate));
    }

    void TearDown() override {
        if (output) pulseOutputDriver.close(output);
        freezePulseServer(server, false);  // the recording waits for it
        endPulseRecording(recording);
        stopPulseServer(server);
        unsetenv("PULSE_SERVER");
    }

    void open() {
        output = pulseOutputDriver.open(Rate, renderPattern, &render);
        ASSERT_NE(output, nullptr);
    }

    // Starts the output as the sound library does: running, then a wake.
    void start() {
        pulseOutputDriver.setRunning(output, true);
        pulseOutputDriver.wake(output);
    }

    void close() {
        pulseOutputDriver.close(output);
        output = nullptr;
    }

    std::vector<int16_t> recorded() { return recordedBy(recording); }

    static std::vector<int16_t> recordedBy(PulseRecording& r) {
        std::lock_guard<std::mutex> lock(r.mutex);
        return r.samples;
    }

    // Waits up to `limit` until `from` (this test's recording when null)
    // holds `frames` frames of the pattern from the frame findFrame finds
    // for `value` at or after the frame `after`; that frame.
    std::optional<size_t> waitForRun(int32_t value, size_t frames, size_t after = 0,
                                     PulseRecording* from = nullptr, Clock::duration limit = 5s) {
        PulseRecording& r = from ? *from : recording;
        for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
            const std::vector<int16_t> samples = recordedBy(r);
            if (auto at = findFrame(samples, value, after); at && patternRun(samples, *at) >= frames) return at;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    // Waits up to 5 s until the output has rendered `calls` blocks.
    bool waitForCalls(uint64_t calls) {
        for (auto deadline = Clock::now() + 5s; Clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
            if (render.calls >= calls) return true;
        }
        return false;
    }

    // Waits up to `limit` until no block renders for 300 ms; the blocks
    // rendered by then.
    uint64_t waitForRest(Clock::duration limit) {
        uint64_t calls = 0;
        for (auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
            calls = render.calls.load();
            std::this_thread::sleep_for(300ms);
            if (render.calls.load() == calls) break;
        }
        return calls;
    }

    PulseServer server;
    PulseRecording recording;
    PatternRender render;
    void* output = nullptr;
};

TEST_F(PulseOutputTest, PlaysEveryFrameInOrderInBlocksOfItsSize) {
    open();
    start();
    // Half a second reaches the sink unchanged: no frame lost, doubled or
    // altered on the way.
    const auto at = waitForRun(1, Rate / 2);
    ASSERT_TRUE(at) << "the pattern did not reach the sink whole; recorded " << recorded().size() / 2 << " frames";
    close();
    EXPECT_EQ(render.smallestBlock.load(), 2048u);
    EXPECT_EQ(render.largestBlock.load(), 2048u);
}

TEST_F(PulseOutputTest, RestsOnceSilencePlayedOutAndSoundsAtOnceWhenWoken) {
    open();
    start();
    ASSERT_TRUE(waitForRun(1, Rate / 10));  // the sink runs (an idle null sink first sleeps up to 2 s)
    const uint64_t lastSounding = render.calls.load();
    render.sounding = false;
    // A quarter of a second of silence (six blocks), then one more render
    // that finds nothing again, and the rest: no more renders.
    const uint64_t calls = waitForRest(3s);
    EXPECT_LE(calls - lastSounding, 8u) << "rendered silence on and on";
    // At rest, the output's thread sleeps.
    const long switches = threadSwitches("PulseOutput");
    ASSERT_GE(switches, 0) << "no thread named PulseOutput";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(render.calls.load(), calls) << "rendered while nothing could sound";
    EXPECT_LE(threadSwitches("PulseOutput") - switches, 1) << "the resting thread woke";

    // Woken, it renders at once, and the music goes on where it stood,
    // heard within 100 ms of the wake.
    const int32_t resumesAt = render.next;
    render.sounding = true;
    const size_t heardAtWake = recorded().size() / 2;
    const Clock::time_point woken = Clock::now();
    pulseOutputDriver.wake(output);
    {
        std::unique_lock<std::mutex> lock(render.mutex);
        ASSERT_TRUE(render.sounded.wait_for(lock, 1s, [&] { return render.calls > calls; }))
            << "no render after the wake";
    }
    const auto renderedAt = Clock::now();
    EXPECT_LT(renderedAt - woken, 100ms);
    const auto resumed = waitForRun(0, Rate / 4, heardAtWake);
    ASSERT_TRUE(resumed) << "no sound at the sink after the wake";
    // The music goes on where it stood. The monitor may miss a few frames
    // at the start: the sink takes a stream up by rewinding what it had
    // mixed ahead, some of which the recording was already given.
    const int32_t first = recorded()[2 * *resumed];
    EXPECT_TRUE(first >= resumesAt && first < resumesAt + 256) << first << ", where it stood " << resumesAt;
    EXPECT_LT(*resumed - heardAtWake, Rate / 10) << "frames of the recording from the wake to the sound";
}

TEST_F(PulseOutputTest, StoppedRendersNothingAndStartedPlaysOn) {
    open();
    start();
    ASSERT_TRUE(waitForRun(1, Rate / 10));
    pulseOutputDriver.setRunning(output, false);
    // Once stopping returns, nothing renders until the output starts again.
    const uint64_t calls = render.calls.load();
    const int32_t resumesAt = render.next;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(render.calls.load(), calls);
    const size_t heard = recorded().size() / 2;
    start();
    EXPECT_TRUE(waitForRun(resumesAt, Rate / 4, heard > 4096 ? heard - 4096 : 0))
        << "the pattern did not go on from " << resumesAt << " after the start";
}

TEST_F(PulseOutputTest, PlaysOnWhenTheServerComesBack) {
    open();
    start();
    ASSERT_TRUE(waitForRun(1, Rate / 10));
    // The server goes (restarted, say), and comes back on the same socket.
    endPulseRecording(recording);
    stopPulseServer(server);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(startPulseServer(server, Rate));
    PulseRecording again;
    ASSERT_TRUE(startPulseRecording(again, server, Rate));
    // The pattern plays on, from where the rendering stood when the server
    // went (nothing renders while there is none).
    const bool playsOn = waitForRun(0, Rate / 4, 0, &again, 10s).has_value();
    endPulseRecording(again);
    EXPECT_TRUE(playsOn) << "no music from the server that came back";
}

TEST_F(PulseOutputTest, ClosesWhileResting) {
    render.sounding = false;
    open();
    start();
    std::this_thread::sleep_for(600ms);
    close();  // returns: the test would time out otherwise
    EXPECT_EQ(threadSwitches("PulseOutput"), -1) << "the output's thread is still there";
}

// A frozen server (stopped, its socket still taking connections) holds
// neither the open nor anything else up: the output opens at once, renders
// nothing meanwhile, and plays once the server runs again.
TEST_F(PulseOutputTest, OpensAtOnceOnAFrozenServerAndPlaysOnceItAnswers) {
    freezePulseServer(server, true);
    const Clock::time_point asked = Clock::now();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_LT(Clock::now() - asked, 1500ms) << "the open waited for the frozen server";
    start();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(render.calls.load(), 0u) << "rendered with no server to play to";
    freezePulseServer(server, false);
    EXPECT_TRUE(waitForRun(1, Rate / 4, 0, nullptr, 10s)) << "no music once the server ran again";
}

// A close returns at once whatever the output is doing, waiting for a
// server's answer included.
TEST_F(PulseOutputTest, ClosesAtOnceInEveryState) {
    enum class State { Playing, Resting, ConnectingToFrozenServer, ConnectingToSilentSocket, Reconnecting };
    struct Case {
        State state;
        const char* name;
    };
    const Case cases[] = {
        {State::Playing, "playing"},
        {State::Resting, "resting"},
        {State::Reconnecting, "connecting again, to a socket that never answers, after the server went"},
        {State::ConnectingToFrozenServer, "connecting to a frozen server"},
        {State::ConnectingToSilentSocket, "connecting to a socket that never answers"},
    };
    SilentSocket silent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (server.pid < 0) {
            ASSERT_TRUE(startPulseServer(server, Rate));
        }
        render.sounding = c.state != State::Resting;
        if (c.state == State::ConnectingToFrozenServer) freezePulseServer(server, true);
        if (c.state == State::ConnectingToSilentSocket) {
            stopPulseServer(server);
            ASSERT_TRUE(openSilentSocket(silent, pulseSocketPath(server)));
        }
        ASSERT_NO_FATAL_FAILURE(open());
        start();
        if (c.state == State::Playing || c.state == State::Reconnecting) {
            ASSERT_TRUE(waitForCalls(render.calls + 4));
        }
        if (c.state == State::Resting) waitForRest(3s);
        if (c.state == State::Reconnecting) {
            stopPulseServer(server);
            ASSERT_TRUE(openSilentSocket(silent, pulseSocketPath(server)));
            // Past the first pause of three seconds: the output is connecting.
            std::this_thread::sleep_for(3500ms);
        }
        const Clock::time_point asked = Clock::now();
        close();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
        EXPECT_LT(took, 500ms) << took.count() << " ms";
        freezePulseServer(server, false);
        closeSilentSocket(silent);
    }
}

// The same without a recording, which would keep the sink running and ask
// for a short latency of its own: the figures the server tells of its sink
// are then the output's doing alone.
class UnrecordedPulseOutputTest : public PulseOutputTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startPulseServer(server, Rate));
        setenv("PULSE_SERVER", server.address.c_str(), 1);
    }

    SinkInfo sink() {
        const std::optional<SinkInfo> info = nullSinkInfo(server);
        if (!info) ADD_FAILURE() << "the server did not tell of its null sink";
        return info.value_or(SinkInfo{});
    }
};

// The stream's latency is split between the server's queue for it and the
// sink's own buffer. A stream that leaves the sink none makes the server run
// its sink at the shortest latency it allows, waking it hundreds of times a
// second (a sound card's interrupts and the server's thread), for every
// stream it plays.
TEST_F(UnrecordedPulseOutputTest, LeavesTheSinkABufferOfItsOwn) {
    open();
    start();
    // More blocks than the stream holds: the sink runs (an idle null sink
    // first sleeps up to 2 s).
    ASSERT_TRUE(waitForCalls(6)) << "the output did not play";
    EXPECT_GE(sink().configuredLatency, 20000u) << "the sink's own buffer, in microseconds";
}

// A stream that plays nothing holds the sink, as long as it is not corked:
// the server mixes silence for it on and on, and a desktop's server never
// lets the sound card sleep.
TEST_F(UnrecordedPulseOutputTest, HoldsTheSinkOnlyWhileItPlays) {
    open();
    EXPECT_FALSE(sink().running) << "opened, before the first wake";
    render.sounding = false;
    start();
    // Silence renders until the output rests: a quarter of a second of it
    // (six blocks), and a seventh that finds nothing again.
    ASSERT_TRUE(waitForCalls(7)) << "no silence rendered";
    const uint64_t calls = waitForRest(5s);
    EXPECT_FALSE(sink().running) << "resting";
    render.sounding = true;
    pulseOutputDriver.wake(output);
    ASSERT_TRUE(waitForCalls(calls + 4)) << "no music after the wake";
    EXPECT_TRUE(sink().running) << "playing after the rest";
}

TEST(PulseOutput, NoServerNoOutput) {
    ScratchFolder folder("quorrel-pulse");
    setenv("PULSE_SERVER", ("unix:" + folder.file("none")).c_str(), 1);
    PatternRender render;
    EXPECT_EQ(pulseOutputDriver.open(Rate, renderPattern, &render), nullptr);
    EXPECT_EQ(render.calls.load(), 0u);
    unsetenv("PULSE_SERVER");
}

TEST(OutputDrivers, SdlAudioDriverChoosesSdlElsePulseAudioFirst) {
    struct Case {
        const char* sdlAudioDriver;
        std::vector<std::string> drivers;
    };
    const Case cases[] = {
        {nullptr, {"PulseAudio", "SDL"}},
        {"", {"PulseAudio", "SDL"}},
        {"disk", {"SDL"}},
        {"pulseaudio", {"SDL"}},
        {"alsa", {"SDL"}},
    };
    for (const Case& c : cases) {
        const OutputDriverList list = outputDriversFor(c.sdlAudioDriver);
        std::vector<std::string> names;
        for (size_t i = 0; i < list.count; ++i) names.push_back(list.drivers[i]->name);
        EXPECT_EQ(names, c.drivers) << (c.sdlAudioDriver ? c.sdlAudioDriver : "(unset)");
    }
}

// Two drivers, 'A' and 'B', that record what is asked of them in one log;
// `opens[N]` says whether driver N has a device, `looks[N]` whether it can
// open without one.
std::vector<std::string> driverLog;
bool opens[2];
bool looks[2];
int backends[2];

template <int N>
std::string fakeCall(const char* what) {
    return std::string(1, static_cast<char>('A' + N)) + " " + what;
}

template <int N>
void* fakeOpen(uint32_t, OutputRender, void*) {
    driverLog.push_back(fakeCall<N>("open"));
    return opens[N] ? &backends[N] : nullptr;
}

template <int N>
void* fakeOpenLater(uint32_t, OutputRender, void*) {
    driverLog.push_back(fakeCall<N>("open later"));
    return looks[N] ? &backends[N] : nullptr;
}

template <int N>
void fakeSetRunning(void* backend, bool running) {
    driverLog.push_back(fakeCall<N>(running ? "run 1" : "run 0") + (backend == &backends[N] ? "" : " elsewhere"));
}

template <int N>
void fakeWake(void* backend) {
    driverLog.push_back(fakeCall<N>("wake") + (backend == &backends[N] ? "" : " elsewhere"));
}

template <int N>
void fakeClose(void* backend) {
    driverLog.push_back(fakeCall<N>("close") + (backend == &backends[N] ? "" : " elsewhere"));
}

OutputPosition fakePosition(const void*) { return {}; }

const OutputDriver fakeA = {"A", fakeOpen<0>, fakeOpenLater<0>, fakeSetRunning<0>, fakeWake<0>, fakeClose<0>, fakePosition};
const OutputDriver fakeB = {"B", fakeOpen<1>, fakeOpenLater<1>, fakeSetRunning<1>, fakeWake<1>, fakeClose<1>, fakePosition};

// The first driver that opens serves every call; when none has a device,
// the first that can open without one does, and the user reads one line
// saying there is no device.
TEST(OutputDrivers, TheFirstThatOpensServesEveryCall) {
    struct Case {
        bool aOpens, bOpens, aLooks, bLooks;
        std::vector<std::string> log;
        const char* name;
        const char* said;
    };
    const std::string noDevice = "quorrel: no sound device";
    const Case cases[] = {
        {true, true, true, true, {"A open", "A run 1", "A wake", "A run 0", "A close"}, "A", ""},
        {false, true, true, true, {"A open", "B open", "B run 1", "B wake", "B run 0", "B close"}, "B", ""},
        {false, false, true, true, {"A open", "B open", "A open later", "A run 1", "A wake", "A run 0", "A close"},
         "A", "; the music will sound once one appears\n"},
        {false, false, false, true,
         {"A open", "B open", "A open later", "B open later", "B run 1", "B wake", "B run 0", "B close"}, "B",
         "; the music will sound once one appears\n"},
        {false, false, false, false, {"A open", "B open", "A open later", "B open later"}, "",
         "; the music plays silently\n"},
    };
    for (const Case& c : cases) {
        driverLog.clear();
        opens[0] = c.aOpens;
        opens[1] = c.bOpens;
        looks[0] = c.aLooks;
        looks[1] = c.bLooks;
        ::testing::internal::CaptureStderr();
        SoundOutput* output = openFirstOutput({{&fakeA, &fakeB}, 2}, Rate, renderPattern, nullptr);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, *c.said ? noDevice + c.said : "");
        EXPECT_STREQ(outputName(output), c.name);
        EXPECT_EQ(output != nullptr, *c.name != 0);
        setOutputRunning(output, true);
        wakeOutput(output);
        setOutputRunning(output, false);
        closeOutput(output);
        EXPECT_EQ(driverLog, c.log) << "A " << c.aOpens << c.aLooks << ", B " << c.bOpens << c.bLooks;
    }
}

// With no server yet on the socket (the player started before the sound
// server, at login), nor any other device, the output opens all the same,
// renders nothing, and plays to the server that starts later.
TEST(PulseOutput, WithNoServerYetPlaysOnceOneStarts) {
    PulseServer server;
    setenv("PULSE_SERVER", ("unix:" + pulseSocketPath(server)).c_str(), 1);
    opens[1] = looks[1] = false;
    PatternRender render;
    ::testing::internal::CaptureStderr();
    SoundOutput* output = openFirstOutput({{&pulseOutputDriver, &fakeB}, 2}, Rate, renderPattern, &render);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(output, nullptr) << "no output without a server";
    EXPECT_STREQ(outputName(output), "PulseAudio");
    setOutputRunning(output, true);
    wakeOutput(output);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(render.calls.load(), 0u) << "rendered with no server";

    ASSERT_TRUE(startPulseServer(server, Rate));
    PulseRecording recording;
    ASSERT_TRUE(startPulseRecording(recording, server, Rate));
    bool heard = false;
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline && !heard; std::this_thread::sleep_for(50ms)) {
        std::lock_guard<std::mutex> lock(recording.mutex);
        const auto at = findFrame(recording.samples, 1);
        heard = at && patternRun(recording.samples, *at) >= Rate / 4;
    }
    closeOutput(output);
    endPulseRecording(recording);
    stopPulseServer(server);
    unsetenv("PULSE_SERVER");
    EXPECT_TRUE(heard) << "the pattern did not reach the server that started later";
}

}  // namespace
