// The production's content: the nine tunes in play order, each with the title
// the banner shows ("title [artist]") and its entry name in tunes.rar, and the
// credits line the banner scrolls on a right click.
#pragma once

#include <cstddef>

#include "app/playlist.h"

inline constexpr TuneText playlistRows[9] = {
    {"Menu Theme [Toscano]", "menutheme.it"},
    {"Electric Dream [TNK]", "elecdream.xm"},
    {"Goin' March [Sucupira]", "goinmarch.it"},
    {"The Big March in Space [Sucupira]", "spacemarch.it"},
    {"Snow Level [Toscano]", "snowlevel.it"},
    {"Sorcerer [Simmonds]", "sorcerer.it"},
    {"Desert Level [Toscano]", "desertlevel.it"},
    {"Rough Journey [Sucupira]", "roughjourney.it"},
    {"Game Over [Toscano]", "gameover.it"},
};

// Production, motto, contributors by role, closing note with the composers.
inline constexpr const char creditsText[] =
    "[Quorrel #1]  nine tunes, one skin  code [crew]  graphics [content]  "
    "additional art [VGA 8x8]  ASCII art [content]  organisation [lead]  "
    "music: Toscano, Sucupira, TNK, Simmonds";

namespace playlist_rows_detail {

constexpr size_t length(const char* text) {
    size_t n = 0;
    while (text[n]) n++;
    return n;
}

constexpr bool endsWith(const char* text, const char* suffix) {
    const size_t n = length(text), m = length(suffix);
    if (m > n) return false;
    for (size_t i = 0; i < m; i++)
        if (text[n - m + i] != suffix[i]) return false;
    return true;
}

// The banner's layout depends on these lengths: with 8-pixel cells, exactly
// the fourth (33 characters) and the eighth (24) titles are wide enough to
// scroll, and the credits line is 1408 pixels wide.
constexpr bool rowsFitTheBanner() {
    for (size_t i = 0; i < 9; i++) {
        const size_t t = length(playlistRows[i].title), f = length(playlistRows[i].fileName);
        if (t < 16 || t > 33 || f < 9 || f > 15) return false;
        const bool scrolls = t >= 24;
        if (scrolls != (i == 3 || i == 7)) return false;
        if (!endsWith(playlistRows[i].fileName, i == 1 ? ".xm" : ".it")) return false;
    }
    return length(playlistRows[3].title) == 33 && length(playlistRows[7].title) == 24;
}

}  // namespace playlist_rows_detail

static_assert(playlist_rows_detail::rowsFitTheBanner(),
              "titles 16 to 33 characters (only rows 4 and 8 scroll, at 33 and 24), "
              "entry names 9 to 15 characters, the second row .xm and the others .it");
static_assert(sizeof creditsText - 1 == 176, "the credits line is 176 characters");
