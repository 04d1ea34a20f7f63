// A note of when the player's first frame reached its window, for measuring
// start-up from outside (bench/player-vs-openmpt123).
#pragma once

// The environment variable naming the file the note goes to.
constexpr const char* firstFrameFileVariable = "QUORREL_FIRST_FRAME_FILE";

struct FirstFrameNote {
    bool taken = false;  // the first frame was seen (and noted, if asked for)
};

// The player's note, taken by SkinWindow::present.
extern FirstFrameNote firstFrameNote;

// On the first call for `note`, when the environment variable names a file,
// writes the steady clock's reading in seconds as one line into it; later
// calls do nothing. On Linux the steady clock is CLOCK_MONOTONIC, which the
// process that starts the player can read as well.
void noteFramePresented(FirstFrameNote& note);
