// What the desktop's media controls are told about the current tune, kept
// from one frame to the next so that a frame reads the tune's length and
// splits its title only when the tune changes.
#pragma once

#include <cstdint>
#include <string>

#include "audio/sound_library.h"

// A playlist title "Title [Artist]" in its two parts; a title without a
// bracketed artist at its end is all title.
struct TitleParts {
    std::string title;
    std::string artist;
};
TitleParts splitTitle(const char* text);

struct MediaTune {
    SoundHandle music = 0;   // the music it was read from
    int32_t track = -1;      // its index in the playlist; -1 none yet
    TitleParts parts;
    int64_t lengthMicroseconds = 0;
    std::string artUrl;      // the player's picture, the same for every tune
};
