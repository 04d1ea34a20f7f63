// The audio output over winmm's waveOut (Windows).
//
// A feeder thread renders blocks of BlockFrames and queues them on the wave
// device; the device signals an event as it finishes each one. The feeder
// also paces itself by the clock: it keeps at most `Lead` blocks ahead of
// real time, so a device that takes data faster than it plays (a sound
// driver writing to a file, say) still hears the music in real time, and the
// levels and end syncs the render callback produces follow the clock.
//
// When a write fails (the device was unplugged, its driver reset, the system
// resumed from sleep), after a pause of a few seconds the default device is
// opened anew and the music plays on there; a device that opens but takes
// no write is so reopened once a pause, not over and over. While there is
// none, from the start too (the player started before the sound system was
// ready), nothing is rendered, so the music stands where it was, and the
// feeder looks for one again after each pause, sleeping in between.
//
// Stopping ends the rendering, while the blocks already queued play out, as
// a sound card plays out its buffer: they hold the music up to the stop (or
// up to a tune's end, whose sync fires as its last block is made). Holding
// them over the stop instead would play them after the next start, before
// whatever was started then.
//
// While nothing can sound the feeder stops feeding once the silence of
// audio/output_rest.h has been queued, more than the device holds, and waits
// for a wake: the device runs dry and the thread no longer wakes.
//
// The playing clock (audio/playing_clock.h) is the device's own position,
// in samples played since it opened, where it tells one; else the blocks it
// still holds. The feeder reads it after each block it queues and each time
// a block comes back. (Wine's waveOut tells as played the samples it has
// taken from the blocks, so under Wine the clock leaves out what Wine's own
// output holds after them.)
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/output_rest.h"
#include "audio/playing_clock.h"
#include "audio/sound_output.h"
#include "audio/win32_wave_device.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t BlockFrames = 1024;
constexpr int BlockCount = 4;
constexpr int Lead = 3;  // blocks queued ahead of the clock

struct Block {
    WAVEHDR header{};
    std::vector<int16_t> samples;
};

}  // namespace

struct SoundOutput {
    explicit SoundOutput(uint32_t outputRate) : rate(outputRate), rest(outputRate), clock(outputRate) {}

    const WaveDevice* wave = nullptr;
    HWAVEOUT device = nullptr;
    HANDLE blockDone = nullptr;  // set by winmm whenever a block finishes
    uint32_t rate = 0;
    OutputRender render = nullptr;
    void* context = nullptr;
    Clock::duration blockTime{};
    Block blocks[BlockCount];
    std::thread feeder;
    OutputRest rest;
    PlayingClock clock;

    // Guarded by `mutex`:
    std::mutex mutex;
    std::condition_variable wake;  // running, quit or rendering changed
    bool running = false;
    bool quit = false;
    bool rendering = false;          // the feeder is inside the render callback
    Clock::time_point queuedUntil;   // when what was queued has played, at real-time speed
    uint64_t deviceFrom = 0;         // the frames handed on when the device opened
};

namespace {

bool blockQueued(const Block& block) {
    // winmm clears WHDR_INQUEUE from its own thread.
    return (static_cast<volatile const DWORD&>(block.header.dwFlags) & WHDR_INQUEUE) != 0;
}

Block* freeBlock(SoundOutput& output) {
    for (Block& block : output.blocks)
        if (!blockQueued(block)) return &block;
    return nullptr;
}

// Closes the device, if one is open, once the blocks are back from it.
void closeDevice(SoundOutput& output) {
    if (!output.device) return;
    output.wave->reset(output.device);
    for (Block& block : output.blocks)
        if (block.header.dwFlags & WHDR_PREPARED)
            output.wave->unprepare(output.device, &block.header, sizeof(WAVEHDR));
    output.wave->close(output.device);
    output.device = nullptr;
}

// Opens the default device, paused, with the blocks prepared on it; false
// (holding no device) when it cannot.
bool openDevice(SoundOutput& output) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = output.rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = output.rate * 4;
    if (output.wave->open(&output.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(output.blockDone), 0,
                          CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        output.device = nullptr;
        return false;
    }
    output.wave->pause(output.device);
    output.deviceFrom = playingPosition(output.clock, Clock::now()).handedOn;
    for (Block& block : output.blocks) {
        block.header = WAVEHDR{};
        block.header.lpData = reinterpret_cast<LPSTR>(block.samples.data());
        block.header.dwBufferLength = static_cast<DWORD>(BlockFrames * 2 * sizeof(int16_t));
        if (output.wave->prepare(output.device, &block.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            closeDevice(output);
            return false;
        }
    }
    return true;
}

// After a failed write, or without a device from the start: after a pause,
// the default device anew, looked for again after each pause until one
// opens or the output closes; started if the output runs.
void lookForDevice(SoundOutput& output, std::unique_lock<std::mutex>& lock) {
    closeDevice(output);
    do {
        output.wake.wait_for(lock, std::chrono::milliseconds(output.wave->retryMilliseconds),
                             [&] { return output.quit; });
    } while (!output.quit && !openDevice(output));
    if (output.device && output.running) output.wave->restart(output.device);
    output.queuedUntil = Clock::now();
}

// What the device still holds of the frames handed on: by its position
// where it tells one in samples, else its blocks not yet played.
uint64_t framesQueued(SoundOutput& output) {
    const uint64_t handedOn = playingPosition(output.clock, Clock::now()).handedOn;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (output.wave->position(output.device, &time, sizeof time) == MMSYSERR_NOERROR && time.wType == TIME_SAMPLES) {
        const uint64_t played = output.deviceFrom + time.u.sample;
        return handedOn - std::min(played, handedOn);
    }
    uint64_t queued = 0;
    for (const Block& block : output.blocks)
        if (blockQueued(block)) queued += BlockFrames;
    return std::min(queued, handedOn);
}

void noteQueuedOnDevice(SoundOutput& output) {
    if (output.device) noteQueued(output.clock, framesQueued(output), Clock::now(), output.running);
}

void feed(SoundOutput* feeding) {
    SoundOutput& output = *feeding;
    std::unique_lock<std::mutex> lock(output.mutex);
    for (;;) {
        output.wake.wait(lock, [&] { return output.quit || output.running; });
        if (output.quit) return;
        if (!output.device) {
            lookForDevice(output, lock);
            continue;
        }

        const Clock::time_point now = Clock::now();
        const Clock::time_point allowed = output.queuedUntil - Lead * output.blockTime;
        if (now < allowed) {
            output.wake.wait_until(lock, allowed);
            continue;
        }
        Block* block = freeBlock(output);
        if (!block) {
            lock.unlock();
            WaitForSingleObject(output.blockDone, 20);
            lock.lock();
            noteQueuedOnDevice(output);
            continue;
        }

        output.rendering = true;
        lock.unlock();
        renderOrRest(output.rest, output.render, output.context, block->samples.data(), BlockFrames);
        const MMRESULT written = output.wave->write(output.device, &block->header, sizeof(WAVEHDR));
        lock.lock();
        output.rendering = false;
        if (written != MMSYSERR_NOERROR) {
            output.wake.notify_all();
            lookForDevice(output, lock);
            continue;
        }
        output.queuedUntil = std::max(output.queuedUntil, now) + output.blockTime;
        handOnFrames(output.clock, BlockFrames);
        noteQueuedOnDevice(output);
        output.wake.notify_all();
    }
}

// Closes the device and the event; the record goes with `output`.
void releaseDevice(std::unique_ptr<SoundOutput> output) {
    closeDevice(*output);
    if (output->blockDone) CloseHandle(output->blockDone);
}

}  // namespace

const WaveDevice& systemWaveDevice() {
    static const WaveDevice device = {waveOutOpen,  waveOutPrepareHeader, waveOutUnprepareHeader,
                                      waveOutWrite, waveOutPause,         waveOutRestart,
                                      waveOutReset, waveOutClose,         waveOutGetPosition,
                                      3000};
    return device;
}

SoundOutput* openOutput(uint32_t rate, OutputRender render, void* context) {
    return openOutputOn(systemWaveDevice(), rate, render, context);
}

SoundOutput* openOutputOn(const WaveDevice& wave, uint32_t rate, OutputRender render, void* context) {
    if (rate == 0) return nullptr;

    auto output = std::make_unique<SoundOutput>(rate);
    output->wave = &wave;
    for (Block& block : output->blocks) block.samples.assign(BlockFrames * 2, 0);
    output->blockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!output->blockDone) {
        releaseDevice(std::move(output));
        return nullptr;
    }
    // Without a device now, the feeder looks for one.
    openDevice(*output);

    output->render = render;
    output->context = context;
    output->blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(BlockFrames) / rate));
    output->queuedUntil = Clock::now();
    // Waits and sleeps to the millisecond, so the pacing holds its lead.
    timeBeginPeriod(1);
    output->feeder = std::thread(feed, output.get());
    return output.release();
}

void setOutputRunning(SoundOutput* output, bool running) {
    if (!output) return;
    // A resting feeder is inside the render: let go first, as the wait below
    // waits for the render to end.
    holdOffRest(output->rest, true);
    {
        std::unique_lock<std::mutex> lock(output->mutex);
        if (running != output->running) {
            output->running = running;
            // A block being rendered belongs to the time before the stop (unless
            // the render callback itself stops the output, from an end sync).
            if (!running && std::this_thread::get_id() != output->feeder.get_id())
                output->wake.wait(lock, [&] { return !output->rendering; });
            // The device is opened paused; once started it stays started. The
            // feeder replaces a device that failed under this lock.
            if (running && output->device) output->wave->restart(output->device);
            output->wake.notify_all();
        }
    }
    holdOffRest(output->rest, false);
}

void wakeOutput(SoundOutput* output) {
    if (output) wakeFromRest(output->rest);
}

void closeOutput(SoundOutput* output) {
    if (!output) return;
    holdOffRest(output->rest, true);
    {
        std::lock_guard<std::mutex> lock(output->mutex);
        output->quit = true;
        output->wake.notify_all();
    }
    SetEvent(output->blockDone);
    output->feeder.join();
    timeEndPeriod(1);
    releaseDevice(std::unique_ptr<SoundOutput>(output));
}

OutputPosition outputPosition(const SoundOutput* output) {
    return output ? playingPosition(output->clock, Clock::now()) : OutputPosition{};
}

const char* outputName(const SoundOutput* output) { return output ? "waveOut" : ""; }
