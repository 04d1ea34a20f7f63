// The music player: one piece of music at a time over the sound library,
// loaded from a memory block the caller keeps. The application loads tracker
// modules and drives the `music` handle directly for pause, stop, rewind, the
// end sync and the level; a sampled stream kind is kept for completeness.
#pragma once

#include <cstdint>

#include "audio/sound_library.h"

class MusicPlayer {
public:
    // Values of `kind`; any value other than Module is treated as a stream.
    static constexpr int Stream = 0;
    static constexpr int Module = 1;

    MusicPlayer();

    // Starts the sound library at `frequency` (called before the program's
    // own window exists).
    void init();

    // Drops what the player holds and loads `block` as `kind`. `length` is
    // the block's size in bytes, passed down to the library for both kinds.
    // Returns the new handle, 0 on failure (the output then stays stopped).
    SoundHandle load(const void* block, int kind, uint32_t length);

    // Starts or continues the loaded music; the library's result, or 0 with
    // nothing loaded.
    int play();

    // Stops the output when something is loaded.
    void stop();

    // Stops the output and shuts the library down when something is loaded.
    // The handles are left as they are.
    void release();

    uint32_t frequency;
    int kind;
    uint32_t streamLength;
    uint32_t streamFrequency;
    uint32_t streamFlags;
    uint32_t streamSeconds;
    SoundHandle music;
    SoundHandle stream;

private:
    bool holdsSomething() const { return music != 0 || stream != 0; }
};
