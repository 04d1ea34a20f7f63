/*
 * Implements the BASS functions without producing sound: each one logs its name and arguments,
 * then returns a result taken from a shared state. A few also keep a simple model there, such as
 * whether output is running, the volume, the freed handles and one registered sync. Tests set the
 * results first, run the player code, and can then fire the stored sync by hand. Nothing is
 * locked, so calls from two threads must not overlap.
 */
#include "testkit/fake_sound_library.h"

#include <cmath>
#include <initializer_list>

namespace fake {

namespace {

SoundState& stateStorage() {
    static SoundState instance;
    return instance;
}

// Every argument is widened to 64 bits, so handles, flags and addresses fit one list and can be
// compared as plain numbers.
void record(const char* name, std::initializer_list<int64_t> args) {
    sound().calls.push_back(SoundCall{name, std::vector<int64_t>(args)});
}

int64_t address(const void* pointer) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The queue comes by reference and is used up. With 5 and 0 queued and 0x1001 as fallback, three
// loads give 5, then 0 (a failure), then 0x1001.
SoundHandle take(std::deque<SoundHandle>& queue, SoundHandle fallback) {
    if (queue.empty()) return fallback;
    SoundHandle h = queue.front();
    queue.pop_front();
    return h;
}

void recordFree(SoundHandle handle) { sound().freed.push_back(handle); }

// Records a call and gives the answer the test has set for it.
template <typename Result>
Result answer(const char* name, std::initializer_list<int64_t> args, Result result) {
    record(name, args);
    return result;
}

}  // namespace

// Numbers are written in decimal, so pausing channel 0x1001 reads "BASS_ChannelPause(4097)".
std::string SoundCall::text() const {
    std::string out = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(args[i]);
    }
    return out + ")";
}

SoundState& sound() { return stateStorage(); }

void resetSound() { sound() = SoundState{}; }

std::vector<std::string> soundCallNames() {
    std::vector<std::string> names;
    for (const SoundCall& c : sound().calls) names.push_back(c.name);
    return names;
}

// The registration stays in place, so a test can fire it repeatedly until the sync is removed. The
// values are passed as copies, so the procedure may remove its own sync while it runs.
bool fireEndSync() {
    SoundState& s = sound();
    if (!s.syncProcedure) return false;
    s.syncProcedure(s.syncHandle, s.syncChannel, 0, s.syncUser);
    return true;
}

}  // namespace fake

using fake::address;
using fake::answer;
using fake::record;
using fake::sound;

int BASS_Init(int device, uint32_t frequency, uint32_t flags, WindowHandle window) {
    record("BASS_Init", {device, frequency, flags, address(window)});
    // A result of 0 leaves `initialised` as it was, and the attempt is logged either way.
    if (sound().initResult) sound().initialised = true;
    return sound().initResult;
}

int BASS_Start() {
    record("BASS_Start", {});
    sound().started = true;
    return 1;
}

int BASS_Stop() {
    record("BASS_Stop", {});
    sound().started = false;
    return 1;
}

int BASS_Free() {
    record("BASS_Free", {});
    sound().initialised = false;
    // Freeing ends output too, even if BASS_Stop was not called first.
    sound().started = false;
    return 1;
}

SoundHandle BASS_MusicLoad(int inMemory, const void* block, uint32_t offset, uint32_t length,
                           uint32_t flags) {
    record("BASS_MusicLoad", {inMemory, address(block), offset, length, flags});
    return fake::take(sound().musicLoadResults, sound().musicLoadResult);
}

int BASS_MusicPlay(SoundHandle music) {
    return answer("BASS_MusicPlay", {music}, sound().playResult);
}

int BASS_MusicFree(SoundHandle music) {
    record("BASS_MusicFree", {music});
    // The handle is noted without checking that it was ever loaded, so a double free appears twice
    // in the list.
    fake::recordFree(music);
    return 1;
}

int BASS_ChannelPause(SoundHandle channel) {
    return answer("BASS_ChannelPause", {channel}, 1);
}

int BASS_ChannelStop(SoundHandle channel) {
    return answer("BASS_ChannelStop", {channel}, 1);
}

int BASS_ChannelSetPosition(SoundHandle channel, uint32_t position) {
    return answer("BASS_ChannelSetPosition", {channel, position}, 1);
}

// Logged with the time in milliseconds, rounded.
int BASS_ChannelSetPositionSeconds(SoundHandle channel, double seconds) {
    // The log holds whole numbers only, hence milliseconds: 1.2346 seconds is logged as 1235.
    return answer("BASS_ChannelSetPositionSeconds", {channel, std::llround(seconds * 1000)}, 1);
}

SoundHandle BASS_ChannelSetSync(SoundHandle channel, uint32_t type, uint32_t parameter,
                                SyncProc procedure, uint32_t user) {
    // The cast turns the function pointer into an object pointer, the form address() accepts.
    record("BASS_ChannelSetSync",
        {channel, type, parameter, address(reinterpret_cast<const void*>(procedure)), user});
    fake::SoundState& s = sound();
    // Room for one sync: a new registration replaces the previous one. With syncResult 0 the call
    // counts as failed and an earlier registration stays.
    if (s.syncResult) {
        s.syncProcedure = procedure;
        s.syncChannel = channel;
        s.syncHandle = s.syncResult;
        s.syncUser = user;
    }
    return s.syncResult;
}

int BASS_ChannelRemoveSync(SoundHandle channel, SoundHandle sync) {
    record("BASS_ChannelRemoveSync", {channel, sync});
    fake::SoundState& s = sound();
    // Channel and sync must both match the stored ones; otherwise the answer is 0 and the sync can
    // still fire.
    if (s.syncProcedure && s.syncChannel == channel && s.syncHandle == sync) {
        s.syncProcedure = nullptr;
        s.syncChannel = 0;
        s.syncHandle = 0;
        s.syncUser = 0;
        return 1;
    }
    return 0;
}

int32_t BASS_ChannelGetLevel(SoundHandle channel) {
    return answer("BASS_ChannelGetLevel", {channel}, sound().level);
}

double BASS_ChannelGetPositionSeconds(SoundHandle channel) {
    return answer("BASS_ChannelGetPositionSeconds", {channel}, sound().positionSeconds);
}

double BASS_ChannelGetLengthSeconds(SoundHandle channel) {
    return answer("BASS_ChannelGetLengthSeconds", {channel}, sound().lengthSeconds);
}

int BASS_SetVolume(uint32_t percent) {
    record("BASS_SetVolume", {percent});
    // A value above 100 is logged but refused, and the old volume stays: after 40, a call with 101
    // returns 0 and BASS_GetVolume still answers 40.
    if (percent > 100) return 0;
    sound().volume = percent;
    return 1;
}

int32_t BASS_GetVolume() {
    return answer("BASS_GetVolume", {}, static_cast<int32_t>(sound().volume));
}

SoundHandle BASS_StreamCreateFile(int inMemory, const void* block, uint32_t offset,
                                  uint32_t length, uint32_t flags) {
    record("BASS_StreamCreateFile", {inMemory, address(block), offset, length, flags});
    return fake::take(sound().streamCreateResults, sound().streamCreateResult);
}

int BASS_ChannelGetAttributes(SoundHandle channel, uint32_t* frequency, uint32_t* volume,
                              int32_t* pan) {
    // The output pointers are logged as given or not, so an expected entry does not depend on
    // where the caller's variables lie.
    record("BASS_ChannelGetAttributes",
        {channel, frequency != nullptr, volume != nullptr, pan != nullptr});
    if (frequency) *frequency = sound().streamFrequency;
    // Always 100, whatever BASS_SetVolume stored; each output is written only if the caller passed
    // a pointer for it.
    if (volume) *volume = 100;
    if (pan) *pan = 0;
    return 1;
}

uint32_t BASS_StreamGetLength(SoundHandle stream) {
    return answer("BASS_StreamGetLength", {stream}, sound().streamLength);
}

uint32_t BASS_ChannelGetFlags(SoundHandle channel) {
    return answer("BASS_ChannelGetFlags", {channel}, sound().streamFlags);
}

int BASS_StreamPlay(SoundHandle stream, int flush, uint32_t flags) {
    // Shares playResult with BASS_MusicPlay, so setting it to 0 makes both kinds of playback fail.
    return answer("BASS_StreamPlay", {stream, flush, flags}, sound().playResult);
}

int BASS_StreamFree(SoundHandle stream) {
    record("BASS_StreamFree", {stream});
    // Streams and music go into the same list, so it also shows the order in which they were
    // freed.
    fake::recordFree(stream);
    return 1;
}
