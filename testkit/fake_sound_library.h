// A recording fake of the sound library for unit tests. Every call is logged
// with its arguments; tests arrange the results (load handles, level word,
// stream properties) beforehand and read the log afterwards. The end sync a
// caller registers can be fired with fireEndSync, as the audio thread would.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "audio/sound_library.h"

namespace fake {

// One call to the sound library: its name and its arguments in order.
// Pointer arguments (blocks, windows, procedures) are logged as their
// addresses; output pointers of BASS_ChannelGetAttributes are logged as 0 or 1
// (null or given).
struct SoundCall {
    std::string name;
    std::vector<int64_t> args;

    // "BASS_Init(-1, 44100, 0, 0)": handy in failure messages.
    std::string text() const;
};

struct SoundState {
    std::vector<SoundCall> calls;

    // Results the next calls return.
    int initResult = 1;
    std::deque<SoundHandle> musicLoadResults;   // taken first, one per BASS_MusicLoad
    SoundHandle musicLoadResult = 0x1001;       // when the queue is empty; 0 = failure
    std::deque<SoundHandle> streamCreateResults;
    SoundHandle streamCreateResult = 0x2001;
    SoundHandle syncResult = 0x3001;            // handle BASS_ChannelSetSync returns
    int32_t level = -1;                         // BASS_ChannelGetLevel's word
    int playResult = 1;                         // BASS_MusicPlay and BASS_StreamPlay
    uint32_t streamFrequency = 44100;
    uint32_t streamLength = 0;
    uint32_t streamFlags = 0;
    double lengthSeconds = 0;                   // BASS_ChannelGetLengthSeconds
    double positionSeconds = 0;                 // BASS_ChannelGetPositionSeconds

    // What the calls left behind.
    uint32_t volume = 100;                      // set by BASS_SetVolume, read by BASS_GetVolume
    bool started = false;                       // output running: BASS_Start until BASS_Stop
    bool initialised = false;                   // BASS_Init until BASS_Free
    std::vector<SoundHandle> freed;             // handles given to BASS_MusicFree/StreamFree

    // The sync registered last and not yet removed (procedure null when none).
    SyncProc syncProcedure = nullptr;
    SoundHandle syncChannel = 0;
    SoundHandle syncHandle = 0;
    uint32_t syncUser = 0;
};

SoundState& sound();
void resetSound();  // clears the log and restores every default

// The names of the calls logged so far, in order.
std::vector<std::string> soundCallNames();

// Calls the registered end-sync procedure the way the library does when the
// music ends (sync handle, channel, data 0, user value). Returns false when no
// sync is registered. Safe to call from another thread as long as the test
// does not make sound-library calls at the same time.
bool fireEndSync();

}  // namespace fake
