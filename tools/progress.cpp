/*
 * Keeps a byte count for a long command and turns it into a status line redrawn in place.
 * startProgress resets the state, advanceProgress adds to the count and draws when enough time has
 * passed, and clearProgress blanks what was drawn. They share the width field: it is non-zero only
 * while a line is shown, and says how many columns a redraw or a clear must cover.
 */
#include "tools/progress.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

constexpr auto FirstDrawn = std::chrono::seconds(1);
constexpr auto Redrawn = std::chrono::milliseconds(200);

// Stops dividing at TB, so larger values just grow in that unit: 1000 stays "1000 B", 1536 becomes
// "1.5 KB".
std::string bytesText(double bytes) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) bytes /= 1024, unit++;
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}

// Rounds to whole seconds before splitting them, so 59.6 gives "1:00" and not "0:60".
std::string durationText(double seconds) {
    const uint64_t s = uint64_t(seconds + 0.5);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", (unsigned long long)(s / 3600),
                                 (unsigned long long)(s / 60 % 60), (unsigned long long)(s % 60));
    else std::snprintf(text, sizeof text, "%llu:%02llu", (unsigned long long)(s / 60), (unsigned long long)(s % 60));
    return text;
}

}  // namespace

bool progressWanted(bool quiet) { return !quiet && isatty(fileno(stderr)); }

void startProgress(Progress& progress, uint64_t total, bool enabled, ProgressClock::time_point now) {
    progress.enabled = enabled;
    progress.total = total;
    progress.done = 0;
    progress.start = now;
    progress.drawn = {};
    progress.width = 0;
    progress.outputShared = enabled && isatty(fileno(stdout));
}

void advanceProgress(Progress& progress, uint64_t bytes, ProgressClock::time_point now) {
    // Counted before the early returns, so the total done is right even when nothing is drawn.
    progress.done += bytes;
    if (!progress.enabled || now - progress.start < FirstDrawn) return;
    if (now - progress.drawn < Redrawn) return;
    const double seconds = std::chrono::duration<double>(now - progress.start).count();
    const std::string line = progressLine(progress.done, progress.total, seconds);
    // What the command printed on standard output comes first, where both
    // go to the same terminal.
    std::fflush(stdout);
    // Padding to the widest line since the last clear overwrites the tail of a longer line.
    const size_t width = line.size() > progress.width ? line.size() : progress.width;
    std::fprintf(progress.out, "\r%-*s", int(width), line.c_str());
    std::fflush(progress.out);
    progress.width = width;
    progress.drawn = now;
}

void clearProgress(Progress& progress) {
    if (progress.width == 0) return;
    std::fprintf(progress.out, "\r%*s\r", int(progress.width), "");
    std::fflush(progress.out);
    progress.width = 0;
}

void clearBeforeOutput(Progress& progress) {
    if (progress.outputShared) clearProgress(progress);
}

std::string progressLine(uint64_t done, uint64_t total, double seconds) {
    std::string line = bytesText(double(done)) + " of " + bytesText(double(total));
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    line += ", " + bytesText(rate) + "/s";
    // A zero rate would divide by zero, and more done than the total would wrap the unsigned
    // subtraction, so the time left is omitted in both cases.
    if (rate > 0 && done <= total) line += ", " + durationText(double(total - done) / rate) + " left";
    return line;
}
