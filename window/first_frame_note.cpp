/*
 * Reads both clocks on the first call for a note and writes them to the file the environment
 * names, if any.
 */
#include "window/first_frame_note.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

void noteFramePresented(FirstFrameNote& note) {
    if (note.taken) return;
    // Set before the checks below, so a missing variable or a file that cannot be opened also uses
    // up the one chance.
    note.taken = true;
    const char* path = std::getenv(firstFrameFileVariable);
    if (!path || !*path) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%.6f %.6f\n", seconds, static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
        std::fclose(file);
    }
}
