// How far a long command has come, on one line of standard error: shown only
// when standard error is a terminal and the work has run about a second,
// redrawn in place a few times a second, and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

using ProgressClock = std::chrono::steady_clock;

struct Progress {
    bool enabled = false;
    FILE* out = stderr;
    uint64_t total = 0;  // bytes
    uint64_t done = 0;
    ProgressClock::time_point start{};
    ProgressClock::time_point drawn{};  // when the line was last drawn
    size_t width = 0;  // of the line on the terminal; 0 when none is shown
    bool outputShared = false;  // standard output is a terminal too
};

// Whether a command shows progress: standard error is a terminal and the
// command was not asked to be quiet.
bool progressWanted(bool quiet);

// Starts counting towards `total` bytes; nothing is drawn unless `enabled`.
void startProgress(Progress& progress, uint64_t total, bool enabled, ProgressClock::time_point now = ProgressClock::now());

// Counts `bytes` more as done, and draws the line when it is due: a second
// after the start, then at most five times a second.
void advanceProgress(Progress& progress, uint64_t bytes, ProgressClock::time_point now = ProgressClock::now());

// Takes the line off the terminal, at the end and before a message on
// standard error; the next advance draws it again.
void clearProgress(Progress& progress);

// Takes the line off before the command prints on standard output, when that
// goes to a terminal too.
void clearBeforeOutput(Progress& progress);

// The line's text: the bytes done of the total, the rate and the time left.
std::string progressLine(uint64_t done, uint64_t total, double seconds);
