// The sound library: what the player asks of module playback and audio output.
// Handles are 32-bit, 0 meaning failure or none. sound_library.cpp implements
// it over libopenmpt (decoding) and the system's audio output
// (audio/sound_output.h: a PulseAudio server, SDL2 audio or waveOut), in
// stereo at the rate BASS_Init is given; testkit/fake_sound_library.cpp is a
// recording fake for tests.
#pragma once

#include <cstdint>

#include "platform/platform.h"

using SoundHandle = uint32_t;
using SyncProc = void (*)(uint32_t syncHandle, uint32_t channel, uint32_t data, uint32_t user);

constexpr uint32_t SoundMusicFlags = 0x102;    // module flags the player loads with
constexpr uint32_t SoundStreamFlags = 0x20000; // stream flags the player loads with
constexpr uint32_t SoundSyncEnd = 2;           // sync type: the music reached its end

int BASS_Init(int device, uint32_t frequency, uint32_t flags, WindowHandle window);
int BASS_Start();
int BASS_Stop();
int BASS_Free();

// Loads from memory need the block's real length in bytes; with length 0
// nothing is read and 0 is returned.
SoundHandle BASS_MusicLoad(int inMemory, const void* block, uint32_t offset, uint32_t length,
                           uint32_t flags);
int BASS_MusicPlay(SoundHandle music);
int BASS_MusicFree(SoundHandle music);

int BASS_ChannelPause(SoundHandle channel);
int BASS_ChannelStop(SoundHandle channel);
int BASS_ChannelSetPosition(SoundHandle channel, uint32_t position);
// Moves a music to `seconds` from its beginning (0 or less: the beginning);
// 0 for a stream or no such channel. A time past the music's end leaves it
// ended, with its end sync to come.
int BASS_ChannelSetPositionSeconds(SoundHandle channel, double seconds);
// The procedure runs on the library's audio thread. It may call the channel,
// load, free and volume operations, but never BASS_Init or BASS_Free:
// BASS_Free waits for the audio thread to end, and that thread is the one
// running the procedure, so it would wait for itself. The player's procedure
// only posts a command.
SoundHandle BASS_ChannelSetSync(SoundHandle channel, uint32_t type, uint32_t parameter,
                                SyncProc procedure, uint32_t user);
int BASS_ChannelRemoveSync(SoundHandle channel, SoundHandle sync);
// The level of what the listener hears of the channel now (at the output's
// playing position, not what was last rendered): low 16 bits left level,
// high 16 bits right; full scale is about 64. -1 when nothing plays.
int32_t BASS_ChannelGetLevel(SoundHandle channel);

// The channel's position in seconds from its beginning at what the listener
// hears now: behind what was last rendered by the output's latency, where a
// start, seek or rewind put it until its music is heard from there, and
// where it stood once paused or ended. -1 when there is no such channel.
double BASS_ChannelGetPositionSeconds(SoundHandle channel);

// Playing time of a channel from its beginning to its end in seconds (a
// music as loaded, without repeats); 0 when there is no such channel.
double BASS_ChannelGetLengthSeconds(SoundHandle channel);

int BASS_SetVolume(uint32_t percent);
int32_t BASS_GetVolume();

SoundHandle BASS_StreamCreateFile(int inMemory, const void* block, uint32_t offset,
                                  uint32_t length, uint32_t flags);
int BASS_ChannelGetAttributes(SoundHandle channel, uint32_t* frequency, uint32_t* volume,
                              int32_t* pan);
uint32_t BASS_StreamGetLength(SoundHandle stream);
uint32_t BASS_ChannelGetFlags(SoundHandle channel);  // bit 0: 8-bit samples; bit 1: mono
int BASS_StreamPlay(SoundHandle stream, int flush, uint32_t flags);
int BASS_StreamFree(SoundHandle stream);
