// The built-in list of tunes, in play order.
#pragma once

#include <cstdint>
#include <memory>

struct Tune {
    char title[255];     // the banner's text: title and [artist]
    char fileName[255];  // entry name in the tunes package
};

// A row of built-in text from which a Tune is filled.
struct TuneText {
    const char* title;
    const char* fileName;
};

// Number of entries of the playlist; every index into it wraps against this.
extern int32_t tuneCount;

// Allocates and fills the built-in playlist of tuneCount entries.
Tune* buildPlaylist();
// Allocates a playlist from the given rows and sets tuneCount to their count.
// Texts longer than a field are cut to fit, always NUL-terminated.
Tune* buildPlaylistFrom(const TuneText* rows, int32_t count);
void freePlaylist(Tune* playlist);

// The owner of a playlist made above.
struct PlaylistRelease {
    void operator()(Tune* playlist) const { freePlaylist(playlist); }
};
using OwnedPlaylist = std::unique_ptr<Tune[], PlaylistRelease>;
