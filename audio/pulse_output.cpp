// The audio output straight to a PulseAudio server (or any server that
// speaks its protocol), on a thread of its own that runs libpulse's main
// loop (audio/output_driver.h).
//
// The stream asks the server for requests of one block (BlockFrames) and
// for a latency of three blocks: the server sends one request a block, and
// the thread wakes for it, renders the block and writes it in the same
// wake-up, its one wake-up a block. Of the three blocks the server
// keeps half of what is over two in its sink's own buffer; with only two it
// would keep nothing there and run the sink at the shortest latency the sink
// has, waking itself (and a sound card) many times as often. A pause, a
// change of volume or of tune is heard at most those three blocks later, as
// soon as a peer playing live would.
//
// While nothing can sound, once the silence of audio/output_rest.h has been
// written (more than the stream holds, so what it held has played out;
// fateOfBlock counts it, as for every output), the thread stops writing, drops the silence the stream still holds and corks
// it: the server asks for nothing more, and the thread sleeps in the main
// loop's poll without a time limit. A corked stream does not hold the
// server's sink, which, with nothing else to play, goes idle (a desktop's
// server then lets the sound card sleep); an uncorked one that has run dry
// keeps the server mixing silence for it. A wake renders the next blocks at
// once and uncorks the stream, which plays from its first frame on as the
// sink takes it up. A stopped output writes silence, as a sound card plays
// out what it was given, and so comes to rest the same way.
//
// The thread makes the connection itself. The open waits a moment for the
// server's answer: a server that refuses (there is none) leaves no output,
// so that SDL's audio is tried next; one that accepted the connection but
// has not answered by then (a frozen server) keeps the output, whose thread
// goes on waiting for it, so that a frozen server never holds up the
// player's start, nor is tried again through SDL's drivers for it. When no
// output of any kind opens, the output opens without a server
// (openLater) and its thread looks for one from the start.
//
// When the server goes (it is restarted, say), or none was there, the
// thread connects again every three seconds until one answers, and plays on
// there; meanwhile nothing is rendered, so the music stands where it was.
// A close ends every wait at once: the connection's, the three seconds'.
//
// The stream is never pinned to a device: the connection names no sink and
// leaves the server free to move it (no PA_STREAM_DONT_MOVE). So it plays
// where the server puts it: on the default sink, after a change of the
// default too, unless the user moved it by hand; when its sink goes, on the
// one the server moves it to. When the last sink goes, a desktop's server
// (PulseAudio with module-always-sink, PipeWire's always) moves the stream
// to a placeholder sink, auto_null, that nobody hears, and on to the next
// sink that appears: on the placeholder the output holds as with no
// device (it drops what the stream holds and corks it, and renders
// nothing, so the music stands) and plays on from there once moved off it.
// A server without a placeholder ends the stream, and the thread connects
// again as when the server goes, every three seconds, until a sink appears.
//
// PipeWire's PulseAudio server (pipewire-pulse) grants the same buffer as
// PulseAudio for the same request and plays the stream in its graph a
// quantum of 1024 frames at a time, asking for more as each one is taken:
// more requests than PulseAudio sends, each answered only once a whole
// block has room, so the thread still wakes once a block. A corked stream's
// links to its sink pause, the sink goes idle and the session manager
// suspends it, as a desktop's PulseAudio does. Nothing here differs for it.
//
// The playing clock (audio/playing_clock.h) is the stream's latency as the
// server reports it: what the stream holds between its write and read
// indexes, the sink's own latency and the time on the way. Each block
// written notes how much of what was written is still to be heard, libpulse
// interpolating from the server's last timing report by the time passed
// since; the thread asks for a report when the stream is ready or uncorked
// and then every TimingBlocks blocks (one wake-up more for each), so that a
// sink whose clock runs apart from the system's is followed.
//
// libpulse is called on the output's thread only, but for the set-up before
// the thread starts and the teardown after it ends. The other threads set
// flags and raise an eventfd that the main loop polls with the server's
// socket. (pa_mainloop_wakeup would not do: it interrupts a poll in
// progress, and a wake that comes while the loop is between two polls
// would be lost.)
#include <poll.h>
#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/output_driver.h"
#include "audio/output_rest.h"
#include "audio/playing_clock.h"
#include "audio/pulse_handles.h"

namespace {

constexpr size_t BlockFrames = 2048;
constexpr size_t BlockBytes = BlockFrames * 2 * sizeof(int16_t);
// How long the open waits for the server's first answer before it leaves
// the connection to the output's thread.
constexpr auto OpenWait = std::chrono::seconds(1);
// How long the thread waits before it connects again to a server that went.
constexpr int RetryMilliseconds = 3000;
// The sink a server makes while it has no other.
constexpr const char* PlaceholderSink = "auto_null";
// Blocks written between two requests for the server's timing. In between,
// libpulse reckons by the system's clock, which a sink's follows closely over
// so short a time.
constexpr uint32_t TimingBlocks = 32;
// Requests for the server's timing made as the stream is uncorked, this many
// in all: one at the uncork, then one with each block written next.
// The report made as the stream starts can come before the sink plays it
// (PipeWire's does, the sink's latency not yet in it), and the clock would
// run apart by as much until the next one.
constexpr uint32_t StartTimingBlocks = 4;

struct PulseOutput {
    explicit PulseOutput(uint32_t outputRate) : rate(outputRate), rest(outputRate), clock(outputRate) {}

    FileDescriptor wake;  // raised for each wake and for the close
    MainLoop loop;
    IoEvent wakeEvent;  // the loop's watch on `wake`
    Context context;
    Stream stream;
    uint32_t rate = 0;
    OutputRender render = nullptr;
    void* renderContext = nullptr;
    std::vector<int16_t> block = std::vector<int16_t>(BlockFrames * 2);
    std::thread thread;

    // Shared with the callers' threads.
    std::mutex mutex;      // held while a block renders: running changes between blocks
    bool running = false;  // guarded by mutex
    OutputRest rest;       // the wakes; the silence since the last block that could sound
    PlayingClock clock;    // written by the output's thread
    std::atomic<bool> quit{false};
    // The first connection's outcome, told to the open (guarded by mutex).
    enum class FirstAnswer { Pending, Ready, Refused } firstAnswer = FirstAnswer::Pending;
    bool kept = false;  // the open keeps the output whatever the first connection does
    std::condition_variable answered;

    // The output thread's own.
    bool resting = true;      // writing nothing; so from the open until the first wake
    uint64_t restBegan = 0;  // the ticket of the block that began the rest
    bool unheard = false;    // the stream is on the placeholder sink
    uint32_t blocksSinceTiming = 0;
    uint32_t startTimingsLeft = 0;  // blocks that still ask for the timing after an uncork

    void disconnect() {
        stream.reset();
        context.reset();
        unheard = false;
    }
};

bool streamReady(const PulseOutput& o) { return pa_stream_get_state(o.stream.get()) == PA_STREAM_READY; }

// Sends a request to the server whose answer nothing waits for.
void request(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

void noteWritten(PulseOutput& o, size_t frames);
void askForTiming(PulseOutput& o);

// The stream drops what it holds and is corked, so that the server, with
// nothing of ours to play, may let its sink go idle.
void hold(PulseOutput& o) {
    request(pa_stream_flush(o.stream.get(), nullptr, nullptr));
    request(pa_stream_cork(o.stream.get(), 1, nullptr, nullptr));
}

// By now the stream holds only silence (more was written than it holds):
// it is held until the next wake.
void beginRest(PulseOutput& o, uint64_t ticket) {
    o.resting = true;
    o.restBegan = ticket;
    hold(o);
}

// Writes whole blocks while the server has room for them, or until the
// silence has lasted long enough to rest.
void fill(PulseOutput& o, size_t writable) {
    while (writable >= BlockBytes && !o.resting && !o.unheard && !o.quit.load()) {
        // A wake that comes while the block renders is after the ticket: the
        // rest does not begin then.
        const uint64_t ticket = restTicket(o.rest);
        RenderResult result = RenderResult::Idle;
        {
            std::lock_guard<std::mutex> lock(o.mutex);
            if (o.running) result = o.render(o.renderContext, o.block.data(), BlockFrames);
            else std::fill(o.block.begin(), o.block.end(), 0);
        }
        const BlockFate fate = fateOfBlock(o.rest, ticket, result, BlockFrames);
        if (fate == BlockFate::Rest) {
            beginRest(o, ticket);
            return;
        }
        if (fate == BlockFate::RenderAgain) continue;
        if (pa_stream_write(o.stream.get(), o.block.data(), BlockBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        noteWritten(o, BlockFrames);
        writable -= BlockBytes;
    }
}

void onWritable(pa_stream*, size_t bytes, void* output) { fill(*static_cast<PulseOutput*>(output), bytes); }

// The stream is filled before it is uncorked, so that it plays from its
// first frame on as the sink takes it up.
void playOn(PulseOutput& o) {
    const size_t writable = pa_stream_writable_size(o.stream.get());
    if (writable != static_cast<size_t>(-1)) fill(o, writable);
    if (o.resting || o.unheard) return;
    request(pa_stream_cork(o.stream.get(), 0, nullptr, nullptr));
    askForTiming(o);
    o.startTimingsLeft = StartTimingBlocks;
}

// After each turn of the main loop: a wake since the rest began ends it,
// unless the stream is on the placeholder sink.
void endRestIfWoken(PulseOutput& o) {
    if (!o.resting || o.unheard || !wokenSince(o.rest, o.restBegan) || !streamReady(o)) return;
    o.resting = false;
    forgetSilence(o.rest);
    playOn(o);
}

// At the stream's start and each time the server moves it: onto the
// placeholder sink the stream is held, off it it plays on (after a wake,
// when it rests).
void followSink(PulseOutput& o) {
    const char* sink = pa_stream_get_device_name(o.stream.get());
    const bool unheard = sink && std::strcmp(sink, PlaceholderSink) == 0;
    if (unheard == o.unheard) return;
    o.unheard = unheard;
    if (unheard) hold(o);
    else if (!o.resting) playOn(o);
}

void onMoved(pa_stream*, void* output) { followSink(*static_cast<PulseOutput*>(output)); }

void lowerWake(int fd) {
    uint64_t raised;
    [[maybe_unused]] const ssize_t got = read(fd, &raised, sizeof raised);
}

void onWakeRaised(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) { lowerWake(fd); }

void raiseWake(PulseOutput& o) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = write(o.wake.fd, &one, sizeof one);
}

bool connectToServer(PulseOutput& o);

bool serverGone(const PulseOutput& o) {
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(o.context.get())) ||
           !PA_STREAM_IS_GOOD(pa_stream_get_state(o.stream.get()));
}

// Connects again every RetryMilliseconds until a server answers or the
// output closes.
void reconnect(PulseOutput& o) {
    o.disconnect();
    while (!o.quit.load()) {
        // A wake (a play, say) or the close cuts the wait short.
        pollfd wake = {o.wake.fd, POLLIN, 0};
        if (poll(&wake, 1, RetryMilliseconds) > 0) lowerWake(o.wake.fd);
        if (o.quit.load()) return;
        // The new stream's first request renders: music that played on
        // plays on, silence comes to rest as ever.
        o.resting = false;
        forgetSilence(o.rest);
        if (connectToServer(o)) return;
        o.disconnect();
    }
}

// The first connection, told to the open; false when the thread ends there
// (refused while the open waits: there is no output).
bool connectFirst(PulseOutput& o) {
    const bool ready = connectToServer(o);
    std::lock_guard<std::mutex> lock(o.mutex);
    o.firstAnswer = ready ? PulseOutput::FirstAnswer::Ready : PulseOutput::FirstAnswer::Refused;
    o.answered.notify_all();
    return ready || o.kept;
}

void runOutput(PulseOutput* o) {
    pthread_setname_np(pthread_self(), "PulseOutput");
    if (!connectFirst(*o)) return;
    while (!o->quit.load()) {
        if (!o->stream || serverGone(*o)) {
            reconnect(*o);
            continue;
        }
        // Before the turn: a wake that came while the thread connected was
        // taken from the eventfd then.
        endRestIfWoken(*o);
        if (pa_mainloop_iterate(o->loop.get(), 1, nullptr) < 0) break;
    }
}

// Turns the main loop until `done`: false when `failed` first, or the output
// closes. There is no time limit: a server that accepted the connection
// answers once it runs again, and one that goes fails it.
template <typename Done, typename Failed>
bool settle(PulseOutput& o, Done done, Failed failed) {
    while (!done()) {
        if (failed() || o.quit.load() || pa_mainloop_iterate(o.loop.get(), 1, nullptr) < 0) return false;
    }
    return true;
}

bool connectContext(PulseOutput& o) {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quorrel #1");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "quorrel");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    // The blocks travel in the socket's messages, not in shared memory: a
    // block in shared memory costs a second wake-up, for the server's notice
    // that it has done with it, and copying the blocks costs less
    // (bench/quiet-vs-peers counts the wake-ups).
    pa_proplist_sets(properties, PA_PROP_CONTEXT_FORCE_DISABLE_SHM, "true");
    o.context.reset(pa_context_new_with_proplist(pa_mainloop_get_api(o.loop.get()), "Quorrel #1", properties));
    pa_proplist_free(properties);
    // Never start a server of our own: without one, SDL's audio is next.
    if (!o.context || pa_context_connect(o.context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    return settle(
        o, [&] { return pa_context_get_state(o.context.get()) == PA_CONTEXT_READY; },
        [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(o.context.get())); });
}

bool connectStream(PulseOutput& o) {
    const pa_sample_spec format = {PA_SAMPLE_S16NE, o.rate, 2};
    o.stream.reset(pa_stream_new(o.context.get(), "Music", &format, nullptr));
    if (!o.stream) return false;
    pa_stream_set_write_callback(o.stream.get(), onWritable, &o);
    pa_stream_set_moved_callback(o.stream.get(), onMoved, &o);
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = 3 * BlockBytes;
    attributes.prebuf = BlockBytes;  // a woken stream plays as its first block arrives
    attributes.minreq = BlockBytes;
    attributes.fragsize = static_cast<uint32_t>(-1);
    // A resting output's stream starts corked, as a rest leaves it.
    const pa_stream_flags_t flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                       (o.resting ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_playback(o.stream.get(), nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        return false;
    }
    if (!settle(o, [&] { return streamReady(o); },
                [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(o.stream.get())); })) {
        return false;
    }
    followSink(o);
    askForTiming(o);
    return true;
}

bool connectToServer(PulseOutput& o) { return connectContext(o) && connectStream(o); }

// The record with its main loop and wake, and the thread started on it,
// which connects; null when the loop cannot be made.
std::unique_ptr<PulseOutput> startPulseOutput(uint32_t rate, OutputRender render, void* context, bool kept) {
    auto o = std::make_unique<PulseOutput>(rate);
    o->render = render;
    o->renderContext = context;
    o->kept = kept;
    o->loop.reset(pa_mainloop_new());
    if (!o->loop) return nullptr;
    o->wake.fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (o->wake.fd < 0) return nullptr;
    pa_mainloop_api* api = pa_mainloop_get_api(o->loop.get());
    o->wakeEvent = IoEvent(api->io_new(api, o->wake.fd, PA_IO_EVENT_INPUT, onWakeRaised, nullptr), IoEventFree{api});
    if (!o->wakeEvent) return nullptr;
    o->thread = std::thread(runOutput, o.get());
    return o;
}

// The playing clock: what the stream still holds, as libpulse reckons it
// from the server's last timing report (a latency it cannot yet tell leaves
// the clock as it was).
void noteLatency(PulseOutput& o) {
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(o.stream.get(), &latency, &negative) < 0) return;
    const pa_timing_info* timing = pa_stream_get_timing_info(o.stream.get());
    const bool playing = timing && timing->playing && pa_stream_is_corked(o.stream.get()) == 0;
    const uint64_t queued = negative ? 0 : latency * o.rate / PA_USEC_PER_SEC;
    noteQueued(o.clock, queued, std::chrono::steady_clock::now(), playing);
}

void onTiming(pa_stream*, int success, void* output) {
    if (success) noteLatency(*static_cast<PulseOutput*>(output));
}

void askForTiming(PulseOutput& o) {
    o.blocksSinceTiming = 0;
    request(pa_stream_update_timing_info(o.stream.get(), onTiming, &o));
}

void noteWritten(PulseOutput& o, size_t frames) {
    handOnFrames(o.clock, frames);
    noteLatency(o);
    if (o.startTimingsLeft > 0) --o.startTimingsLeft;
    if (++o.blocksSinceTiming >= TimingBlocks || o.startTimingsLeft > 0) askForTiming(o);
}

OutputPosition pulseOutputPosition(const void* backend) {
    return playingPosition(static_cast<const PulseOutput*>(backend)->clock, std::chrono::steady_clock::now());
}

// Null when the server refuses within OpenWait; a server that answers by
// then plays at once, one that has not yet keeps being waited for.
void* openPulseOutput(uint32_t rate, OutputRender render, void* context) {
    std::unique_ptr<PulseOutput> o = startPulseOutput(rate, render, context, false);
    if (!o) return nullptr;
    {
        std::unique_lock<std::mutex> lock(o->mutex);
        o->answered.wait_for(lock, OpenWait, [&] { return o->firstAnswer != PulseOutput::FirstAnswer::Pending; });
        if (o->firstAnswer != PulseOutput::FirstAnswer::Refused) {
            o->kept = true;
            return o.release();
        }
    }
    o->thread.join();
    return nullptr;
}

// Without a server yet: the thread looks for one every RetryMilliseconds.
void* openPulseOutputLater(uint32_t rate, OutputRender render, void* context) {
    return startPulseOutput(rate, render, context, true).release();
}

void wakePulseOutput(void* backend) {
    PulseOutput& o = *static_cast<PulseOutput*>(backend);
    wakeFromRest(o.rest);
    raiseWake(o);
}

void setPulseOutputRunning(void* backend, bool running) {
    PulseOutput& o = *static_cast<PulseOutput*>(backend);
    {
        std::lock_guard<std::mutex> lock(o.mutex);
        o.running = running;
    }
    if (running) wakePulseOutput(backend);
}

void closePulseOutput(void* backend) {
    std::unique_ptr<PulseOutput> o(static_cast<PulseOutput*>(backend));
    o->quit = true;
    raiseWake(*o);
    o->thread.join();
}

}  // namespace

const OutputDriver pulseOutputDriver = {"PulseAudio",           openPulseOutput,  openPulseOutputLater,
                                        setPulseOutputRunning, wakePulseOutput, closePulseOutput,
                                        pulseOutputPosition};
