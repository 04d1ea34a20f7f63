// What the commands print on standard output, and what a failed write there
// does: the command stops and ends with status 1, saying so on standard
// error, but for a pipe whose reader has gone, where it ends quietly, as the
// tools of a pipeline do when SIGPIPE stops them.
#pragma once

#include <cstddef>

// How the writes to standard output went, for one command.
struct StandardOutput {
    bool failed = false;
    int error = 0;  // errno of the write that failed
};

// Prints as printf does; false once a write to standard output has failed,
// this one or one before.
bool printOutput(StandardOutput& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes the bytes as they are (on Windows standard output is switched to
// binary mode for them, so line feeds are not widened); false as printOutput.
bool writeOutput(StandardOutput& out, const void* data, size_t size);

// The command's end: flushes standard output, and when a write to it failed
// says so on standard error (not for a closed pipe) and returns 1; else
// returns `status`.
int endOutput(StandardOutput& out, int status);
