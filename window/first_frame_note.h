// A note of when the player's first frame reached its window, for measuring
// start-up from outside (bench/player-vs-openmpt123).
#pragma once

// The environment variable naming the file the note goes to.
constexpr const char* firstFrameFileVariable = "QUORREL_FIRST_FRAME_FILE";

struct FirstFrameNote {
    bool taken = false;  // the first frame was seen (and noted, if asked for)
};

// On the first call for `note`, when the environment variable names a file,
// writes one line into it: the steady clock's reading and the CPU time the
// process has used so far, both in seconds; later calls do nothing. On Linux
// the steady clock is CLOCK_MONOTONIC, which the process that starts the
// player can read as well; the CPU time tells start-up's cost on a machine
// too busy for the wall time to say much.
void noteFramePresented(FirstFrameNote& note);
