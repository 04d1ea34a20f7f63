/*
 * Turns rows of text into a heap array of fixed-size records and publishes its length in
 * tuneCount.
 */
#include "app/playlist.h"

#include <cstring>

#include "app/playlist_rows.h"

int32_t tuneCount = 9;

namespace {

void copyField(char (&field)[255], const char* text) {
    // Given 254 or more characters, strncpy writes no terminator, so the last byte is set
    // separately.
    std::strncpy(field, text ? text : "", sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

}  // namespace

Tune* buildPlaylistFrom(const TuneText* rows, int32_t count) {
    if (count < 0) count = 0;
    tuneCount = count;
    // An empty list still gets one zeroed entry, so reading index 0 stays valid.
    Tune* playlist = new Tune[count > 0 ? count : 1]{};
    for (int32_t i = 0; i < count; ++i) {
        copyField(playlist[i].title, rows[i].title);
        copyField(playlist[i].fileName, rows[i].fileName);
    }
    return playlist;
}

Tune* buildPlaylist() {
    constexpr int32_t count = sizeof playlistRows / sizeof playlistRows[0];
    return buildPlaylistFrom(playlistRows, count);
}

void freePlaylist(Tune* playlist) { delete[] playlist; }
