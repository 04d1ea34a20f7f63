// The state a player shares with the window procedures and the audio thread,
// kept in globals: the command mailbox, the play state the media requests
// read (the player's own, once served), the widget table, the skin mask and
// the window's activation. tuneCount, shared too, is set by every build of
// the playlist. Everything else a player has lives in its record.
#pragma once

// Puts the shared globals at the values the program starts with: the mailbox
// empty, no play state served to the media requests, the widget table empty
// (start-up fills it), no mask (a loaded one is the caller's to free), the
// window active. Start-up begins with it, so a player started after another
// in the same process starts from the same state.
void resetSharedState();
