// The sound library over libopenmpt, playing through the audio output of
// sound_output.h (on Linux a PulseAudio server straight or SDL2 audio,
// winmm's waveOut on Windows).
//
// The output plays at the rate given to BASS_Init, 16-bit stereo, in blocks
// of its own size (each output's BlockFrames or buffer); bench/quiet-vs-peers
// counts the wake-ups of its thread while anything plays.
// Its render callback, on the output's own thread, renders every playing
// channel (tracker modules through libopenmpt, PCM WAV streams from a copy of
// their data), mixes them, applies the master volume and notes each channel's
// peak for the level word. A channel that runs out is stopped and its end
// syncs are called once, after the mixing lock is released.
//
// A music renders ahead of the output (audio/module_render.h).
// What the user hears changes no later for it: the volume is applied and the
// peaks are measured as each block is played, a new tune is a new channel,
// and a rewind drops what was rendered ahead.
//
// The output plays each block some time after it is rendered (its latency:
// what the device and the sound server hold). So that the level and the
// position answer what is heard now, each channel keeps the peaks of the
// slices it rendered, with the output frames they were handed on at
// (audio/level_ring.h), and the two are read at the output's playing clock
// (outputPosition). A start, a seek or a rewind clears them: until its next
// music is heard, a channel's level is 0 and its position the one it starts
// from.
//
// A channel started between two blocks begins in the next block as far from
// its start as the start came after the last block was rendered: starts keep
// their spacing in time whatever the block size, so a stop of the output for
// a change of tune leaves a silence as long as it lasted.
//
// While no channel plays, each block is Idle (sound_output.h), and the output
// rests once what it queued has played out: its thread stops waking. Playing
// a channel, or starting the output, wakes it; what starts while it rests
// begins at the start of the block it then renders.
//
// Locking: `mutex` guards the channels and settings against the callback.
// `syncMutex` (recursive, so that a sync procedure may call the channel
// operations, which take it too; never BASS_Init or BASS_Free, which waits for
// the audio thread the procedure runs on) is held while sync procedures run, so that once BASS_ChannelRemoveSync or a
// free returns, the removed procedure is never called again. The order is
// always syncMutex before mutex. Output calls that wait for the output thread
// (pause, close) are made with neither of ours held, since the callback runs
// on that thread and takes ours.
#include "audio/sound_library.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/level_ring.h"
#include "audio/module_render.h"
#include "audio/sound_mixing.h"
#include "audio/sound_output.h"
#include "audio/wav_format.h"

namespace {

enum class ChannelKind { Music, Stream };
enum class ChannelState { Stopped, Playing, Paused };

struct Sync {
    SoundHandle handle = 0;
    SyncProc procedure = nullptr;
    uint32_t user = 0;
};

struct Channel {
    SoundHandle handle = 0;
    ChannelKind kind = ChannelKind::Music;
    ChannelState state = ChannelState::Stopped;
    bool ended = false;          // ran out; playing again starts from the beginning
    LevelRing levels;            // what it sounded, at the output frames handed on
    double seconds = 0;          // its position where its next block begins
    size_t leadFrames = 0;       // silent frames before it sounds in the next block
    std::vector<Sync> endSyncs;

    ModuleRender music;                 // Music

    std::vector<uint8_t> pcm;           // Stream: a copy of the sample data
    WavInfo wav;                        // Stream: format, with data pointing into pcm
    double position = 0;                // Stream: frame position
};

// A sync due to be called, named by handles so it can be looked up again.
struct FiredSync {
    SoundHandle channel;
    SoundHandle sync;
};

struct SoundSystem {
    std::mutex mutex;
    std::recursive_mutex syncMutex;
    bool outputRunning = false;  // between BASS_Start and BASS_Stop
    uint32_t outputRate = 44100;
    uint32_t volume = 100;
    SoundHandle lastHandle = 0;  // handles are never reused, so stale ones stay stale
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<float> mix;      // the callback's working buffers
    std::vector<float> scratch;
    std::chrono::steady_clock::time_point lastBlockAt{};  // when the last block was rendered
    size_t blockFrames = 0;      // frames in the output's last block
    bool lastBlockIdle = false;  // nothing played in it: the output may be resting since
    // Open between a successful BASS_Init and BASS_Free. Last, so that a
    // record that goes with its output open closes it, ending the output's
    // thread, before the channels that thread renders go.
    HeldOutput output;
};

// The library's one state record, the open output included. The operations
// below are the library's interface, which takes no handle of the library
// itself, so the record stays behind them; its render callback gets it as
// the output's context.
SoundSystem& sys() {
    static SoundSystem instance;
    return instance;
}

SoundHandle newHandle(SoundSystem& s) {
    if (++s.lastHandle == 0) ++s.lastHandle;
    return s.lastHandle;
}

Channel* findChannel(SoundSystem& s, SoundHandle handle) {
    if (handle == 0) return nullptr;
    for (auto& c : s.channels)
        if (c->handle == handle) return c.get();
    return nullptr;
}

Channel* findChannel(SoundSystem& s, SoundHandle handle, ChannelKind kind) {
    Channel* c = findChannel(s, handle);
    return c && c->kind == kind ? c : nullptr;
}

// The channel moved: what it sounded before is not what it plays from here.
void moved(Channel& c, double seconds) {
    clearLevelRing(c.levels);
    c.seconds = seconds;
    c.ended = false;
}

void rewind(Channel& c) {
    if (c.kind == ChannelKind::Music)
        seekModuleRender(c.music, 0, 0);
    else
        c.position = 0;
    moved(c, 0);
}

// Frames of the output since the last block was rendered, at most a block;
// none before the first block or while the output is stopped. None either
// when a whole block's time has passed since an idle block: the output
// rests, and renders what starts now as it wakes.
size_t framesSinceLastBlock(const SoundSystem& s) {
    if (!s.outputRunning || s.blockFrames == 0) return 0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.lastBlockAt).count();
    const double frames = seconds * s.outputRate;
    if (frames < static_cast<double>(s.blockFrames)) return static_cast<size_t>(frames);
    return s.lastBlockIdle ? 0 : s.blockFrames;
}

void startPlaying(SoundSystem& s, Channel& c) {
    if (c.ended) rewind(c);
    c.state = ChannelState::Playing;
    clearLevelRing(c.levels);
    c.leadFrames = framesSinceLastBlock(s);
}

// Renders one channel's next `frames` frames into `out`; returns the frames
// rendered, fewer when the channel ran out.
size_t renderChannel(Channel& c, uint32_t rate, float* out, size_t frames) {
    if (c.kind == ChannelKind::Music) return readModuleRender(c.music, rate, out, frames);
    return renderPcm(c.wav, c.position, rate, out, frames);
}

// Records the slices of the `frames` a channel rendered into `samples`,
// handed on from output frame `from`, and moves its position past them.
void recordSlices(Channel& c, uint32_t rate, const float* samples, size_t frames, uint64_t from) {
    for (size_t done = 0; done < frames; done += LevelSliceFrames) {
        const size_t n = std::min(LevelSliceFrames, frames - done);
        recordLevelSlice(c.levels, {from + done, static_cast<uint32_t>(n), measurePeak(samples + done * 2, n),
                                    c.seconds + static_cast<double>(done) / rate});
    }
    c.seconds += static_cast<double>(frames) / rate;
}

// Mixes all playing channels into s.mix; records the end syncs due in `fired`.
// Returns whether any channel played.
bool mixChannels(SoundSystem& s, size_t frames, std::vector<FiredSync>& fired) {
    const uint64_t blockFrom = outputPosition(s.output.get()).handedOn;
    s.mix.assign(frames * 2, 0.0f);
    if (s.scratch.size() < frames * 2) s.scratch.resize(frames * 2);
    bool played = false;
    for (auto& c : s.channels) {
        if (c->state != ChannelState::Playing) continue;
        played = true;
        const size_t lead = std::min(c->leadFrames, frames);
        c->leadFrames = 0;
        const size_t got = renderChannel(*c, s.outputRate, s.scratch.data(), frames - lead);
        float* target = s.mix.data() + lead * 2;
        for (size_t i = 0; i < got * 2; ++i) target[i] += s.scratch[i];
        recordSlices(*c, s.outputRate, s.scratch.data(), got, blockFrom + lead);
        if (got < frames - lead) {
            c->state = ChannelState::Stopped;
            c->ended = true;
            for (const Sync& sync : c->endSyncs) fired.push_back({c->handle, sync.handle});
        }
    }
    return played;
}

// Calls the fired syncs that are still registered, outside `mutex`.
void callSyncs(SoundSystem& s, const std::vector<FiredSync>& fired) {
    std::lock_guard<std::recursive_mutex> syncLock(s.syncMutex);
    for (const FiredSync& f : fired) {
        Sync sync;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            Channel* c = findChannel(s, f.channel);
            if (!c) continue;
            auto it = std::find_if(c->endSyncs.begin(), c->endSyncs.end(),
                                   [&](const Sync& x) { return x.handle == f.sync; });
            if (it == c->endSyncs.end()) continue;
            sync = *it;
        }
        sync.procedure(sync.handle, f.channel, 0, sync.user);
    }
}

// The output's render callback; `system` is the SoundSystem. A block in
// which no channel played is Idle: until a channel is played again (which
// wakes the output) every block would be silent.
RenderResult renderOutput(void* system, int16_t* out, size_t frames) {
    SoundSystem& s = *static_cast<SoundSystem*>(system);
    std::vector<FiredSync> fired;
    bool played;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastBlockAt = std::chrono::steady_clock::now();
        s.blockFrames = frames;
        played = mixChannels(s, frames, fired);
        s.lastBlockIdle = !played;
        writeOutput(s.mix.data(), frames * 2, s.volume, out);
    }
    if (!fired.empty()) callSyncs(s, fired);
    return played ? RenderResult::Sounding : RenderResult::Idle;
}

// A channel may sound from now on: the output, if it rests, renders at once.
void wakeOutputOf(SoundSystem& s) {
    SoundOutput* output = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        output = s.output.get();
    }
    wakeOutput(output);
}

bool deviceOpen() {
    std::lock_guard<std::mutex> lock(sys().mutex);
    return sys().output != nullptr;
}

// Starts or pauses the output; the flag is set first so that a level read
// meanwhile does not report a peak the output is no longer playing.
bool setRunning(bool running) {
    SoundSystem& s = sys();
    SoundOutput* output = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.output) return false;
        s.outputRunning = running;
        output = s.output.get();
    }
    setOutputRunning(output, running);
    if (running) wakeOutput(output);
    return true;
}

// Runs `action` on the channel `handle` under the lock and returns its
// result; 0 when there is no such channel.
template <typename Action>
int withChannel(SoundHandle handle, Action action) {
    std::lock_guard<std::mutex> lock(sys().mutex);
    Channel* c = findChannel(sys(), handle);
    return c ? action(*c) : 0;
}

bool freeChannel(SoundHandle handle, ChannelKind kind) {
    SoundSystem& s = sys();
    std::unique_ptr<Channel> doomed;
    std::lock_guard<std::recursive_mutex> syncLock(s.syncMutex);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!findChannel(s, handle, kind)) return false;
    auto it = std::find_if(s.channels.begin(), s.channels.end(),
                           [&](const auto& c) { return c->handle == handle; });
    doomed = std::move(*it);
    s.channels.erase(it);
    return true;
}

SoundHandle addChannel(std::unique_ptr<Channel> channel) {
    SoundSystem& s = sys();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.output) return 0;
    channel->handle = newHandle(s);
    s.channels.push_back(std::move(channel));
    return s.channels.back()->handle;
}

// The library's operations answer 1 or 0, as the player expects of them.
int answer(bool done) { return done ? 1 : 0; }

}  // namespace

int BASS_Init(int, uint32_t frequency, uint32_t, WindowHandle) {
    SoundSystem& s = sys();
    if (deviceOpen()) return 0;  // already started
    const uint32_t rate = frequency ? frequency : 44100;
    HeldOutput output(openOutput(rate, renderOutput, &s));
    if (!output) return 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.output = std::move(output);
        s.outputRate = rate;
        s.blockFrames = 0;
        s.lastBlockAt = {};
        s.lastBlockIdle = false;
    }
    return answer(setRunning(true));
}

int BASS_Start() { return answer(setRunning(true)); }

int BASS_Stop() { return answer(setRunning(false)); }

int BASS_Free() {
    SoundSystem& s = sys();
    if (!deviceOpen()) return 0;
    HeldOutput closing;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        closing = std::move(s.output);
        s.outputRunning = false;
    }
    // Closing waits for the output thread, which may be waiting for our locks.
    closing.reset();
    std::vector<std::unique_ptr<Channel>> doomed;
    {
        std::lock_guard<std::recursive_mutex> syncLock(s.syncMutex);
        std::lock_guard<std::mutex> lock(s.mutex);
        doomed.swap(s.channels);
    }
    return 1;
}

// Loads a module from memory only (`inMemory` 1). The length must be the
// block's size: with length 0 the size is unknown and nothing is read.
// The flag word is accepted as given; modules never loop.
SoundHandle BASS_MusicLoad(int inMemory, const void* block, uint32_t offset, uint32_t length,
                           uint32_t) {
    if (!inMemory || !block || length == 0 || !deviceOpen()) return 0;
    auto channel = std::make_unique<Channel>();
    channel->kind = ChannelKind::Music;
    if (!openModuleRender(channel->music, static_cast<const uint8_t*>(block) + offset, length)) return 0;
    return addChannel(std::move(channel));
}

int BASS_MusicPlay(SoundHandle music) {
    {
        std::lock_guard<std::mutex> lock(sys().mutex);
        Channel* c = findChannel(sys(), music, ChannelKind::Music);
        if (!c) return 0;
        if (c->state != ChannelState::Playing) startPlaying(sys(), *c);
    }
    wakeOutputOf(sys());
    return 1;
}

int BASS_MusicFree(SoundHandle music) { return answer(freeChannel(music, ChannelKind::Music)); }

int BASS_ChannelPause(SoundHandle channel) {
    return withChannel(channel, [](Channel& c) {
        if (c.state != ChannelState::Playing) return 0;
        c.state = ChannelState::Paused;
        return 1;
    });
}

int BASS_ChannelStop(SoundHandle channel) {
    return withChannel(channel, [](Channel& c) {
        c.state = ChannelState::Stopped;
        return 1;
    });
}

// For music the position is the order in the low 16 bits and the row in the
// high 16 bits; for streams it is a byte offset into the sample data.
int BASS_ChannelSetPosition(SoundHandle channel, uint32_t position) {
    return withChannel(channel, [position](Channel& c) {
        if (c.kind == ChannelKind::Music) {
            seekModuleRender(c.music, static_cast<int32_t>(position & 0xFFFF),
                             static_cast<int32_t>(position >> 16));
            moved(c, moduleRenderPositionSeconds(c.music, sys().outputRate));
        } else {
            if (position > c.wav.dataBytes) return 0;
            c.position = static_cast<double>(position / wavFrameBytes(c.wav));
            moved(c, c.position / c.wav.frequency);
        }
        return 1;
    });
}

int BASS_ChannelSetPositionSeconds(SoundHandle channel, double seconds) {
    return withChannel(channel, [seconds](Channel& c) {
        if (c.kind != ChannelKind::Music) return 0;
        seekModuleRenderSeconds(c.music, seconds);
        moved(c, moduleRenderPositionSeconds(c.music, sys().outputRate));
        return 1;
    });
}

// Only end syncs (SoundSyncEnd) are offered; the parameter is not used.
SoundHandle BASS_ChannelSetSync(SoundHandle channel, uint32_t type, uint32_t,
                                SyncProc procedure, uint32_t user) {
    if (type != SoundSyncEnd || !procedure) return 0;
    SoundSystem& s = sys();
    std::lock_guard<std::mutex> lock(s.mutex);
    Channel* c = findChannel(s, channel);
    if (!c) return 0;
    const SoundHandle handle = newHandle(s);
    c->endSyncs.push_back({handle, procedure, user});
    return handle;
}

int BASS_ChannelRemoveSync(SoundHandle channel, SoundHandle sync) {
    SoundSystem& s = sys();
    std::lock_guard<std::recursive_mutex> syncLock(s.syncMutex);
    std::lock_guard<std::mutex> lock(s.mutex);
    Channel* c = findChannel(s, channel);
    if (!c) return 0;
    const auto removed = std::erase_if(c->endSyncs, [&](const Sync& x) { return x.handle == sync; });
    return answer(removed > 0);
}

// -1 unless the channel plays and the output runs.
int32_t BASS_ChannelGetLevel(SoundHandle channel) {
    SoundSystem& s = sys();
    std::lock_guard<std::mutex> lock(s.mutex);
    Channel* c = findChannel(s, channel);
    if (!c || c->state != ChannelState::Playing || !s.outputRunning) return -1;
    const HeardSlice heard = heardSliceAt(c->levels, outputPosition(s.output.get()).heard, s.outputRate);
    return levelWord(heard.heard ? heard.peak : StereoPeak{});
}

double BASS_ChannelGetPositionSeconds(SoundHandle channel) {
    SoundSystem& s = sys();
    std::lock_guard<std::mutex> lock(s.mutex);
    Channel* c = findChannel(s, channel);
    if (!c) return -1;
    const HeardSlice heard = heardSliceAt(c->levels, outputPosition(s.output.get()).heard, s.outputRate);
    return heard.heard ? heard.seconds : c->seconds;
}

double BASS_ChannelGetLengthSeconds(SoundHandle channel) {
    std::lock_guard<std::mutex> lock(sys().mutex);
    Channel* c = findChannel(sys(), channel);
    if (!c) return 0;
    if (c->kind == ChannelKind::Music) return moduleRenderSeconds(c->music);
    const uint32_t bytesPerSecond = c->wav.frequency * wavFrameBytes(c->wav);
    return bytesPerSecond ? static_cast<double>(c->wav.dataBytes) / bytesPerSecond : 0;
}

int BASS_SetVolume(uint32_t percent) {
    if (percent > 100) return 0;
    std::lock_guard<std::mutex> lock(sys().mutex);
    sys().volume = percent;
    return 1;
}

int32_t BASS_GetVolume() {
    std::lock_guard<std::mutex> lock(sys().mutex);
    return static_cast<int32_t>(sys().volume);
}

// Creates a stream from a PCM WAV file in memory (`inMemory` 1), `length`
// bytes from `offset`. The sample data is copied, so the block may go away.
SoundHandle BASS_StreamCreateFile(int inMemory, const void* block, uint32_t offset,
                                  uint32_t length, uint32_t) {
    if (!inMemory || !block || length == 0 || !deviceOpen()) return 0;
    WavInfo wav;
    if (!parseWav(static_cast<const uint8_t*>(block) + offset, length, wav)) return 0;

    auto channel = std::make_unique<Channel>();
    channel->kind = ChannelKind::Stream;
    channel->pcm.assign(wav.data, wav.data + wav.dataBytes);
    channel->wav = wav;
    channel->wav.data = channel->pcm.data();
    return addChannel(std::move(channel));
}

// Music reports the output rate; streams their own sample rate. The volume
// of a channel is always 100 and its pan 0.
int BASS_ChannelGetAttributes(SoundHandle channel, uint32_t* frequency, uint32_t* volume,
                              int32_t* pan) {
    std::lock_guard<std::mutex> lock(sys().mutex);
    Channel* c = findChannel(sys(), channel);
    if (!c) return 0;
    if (frequency)
        *frequency = c->kind == ChannelKind::Stream ? c->wav.frequency : sys().outputRate;
    if (volume) *volume = 100;
    if (pan) *pan = 0;
    return 1;
}

uint32_t BASS_StreamGetLength(SoundHandle stream) {
    std::lock_guard<std::mutex> lock(sys().mutex);
    Channel* c = findChannel(sys(), stream, ChannelKind::Stream);
    return c ? c->wav.dataBytes : 0xFFFFFFFFu;
}

// Bit 0: 8-bit samples; bit 1: mono. Music renders 16-bit stereo: 0.
uint32_t BASS_ChannelGetFlags(SoundHandle channel) {
    std::lock_guard<std::mutex> lock(sys().mutex);
    Channel* c = findChannel(sys(), channel);
    if (!c || c->kind == ChannelKind::Music) return 0;
    return (c->wav.bitsPerSample == 8 ? 1u : 0u) | (c->wav.channels == 1 ? 2u : 0u);
}

// With `flush` the stream starts from its beginning; without, it continues.
int BASS_StreamPlay(SoundHandle stream, int flush, uint32_t) {
    {
        std::lock_guard<std::mutex> lock(sys().mutex);
        Channel* c = findChannel(sys(), stream, ChannelKind::Stream);
        if (!c) return 0;
        if (flush) rewind(*c);
        startPlaying(sys(), *c);
    }
    wakeOutputOf(sys());
    return 1;
}

int BASS_StreamFree(SoundHandle stream) { return answer(freeChannel(stream, ChannelKind::Stream)); }
