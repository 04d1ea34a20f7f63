// The start-up check for missing data: both packages must open, and every
// widget sprite and every tune of the playlist must extract. What is missing
// is listed in the "Loading Error" message box, and start-up ends.
#pragma once

#include <cstdint>
#include <string>

#include "app/playlist.h"

// The message's first line.
constexpr const char* MissingHeading = "The following files are missing:\n";
constexpr const char* LoadingErrorCaption = "Loading Error";

// The lines naming what is missing, one "- ..." line each; empty when
// everything is there.
std::string listMissingAssets(const char* artworkPath, const char* password,
                              const char* const* spriteNames, int32_t spriteCount,
                              const char* tunesPath, const Tune* playlist, int32_t count);

// Shows the heading and `lines` in the "Loading Error" box.
void reportMissingAssets(const std::string& lines);

// True when nothing is missing; otherwise reports it and returns false.
bool checkAssets(const char* artworkPath, const char* password, const char* const* spriteNames,
                 int32_t spriteCount, const char* tunesPath, const Tune* playlist, int32_t count);

// The line naming an entry of the artwork package: "- Artwork.Dat::NAME\n".
std::string missingArtworkLine(const char* name);
