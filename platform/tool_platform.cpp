// The few platform calls of the command-line tool, without a display: the
// tool reads archives, pictures and fonts and never opens a window, so it
// links this instead of the window layer and starts without loading SDL, X11
// or D-Bus (one start per extracted entry in scripts is common). Its data
// resources come from data_resources.cpp.
#include <time.h>

#include <cstdio>

#include "platform/platform.h"

namespace platform {

// Messages go to the standard error, where a console user sees them.
void showMessageBox(const char* text, const char* caption, MessageBoxKind) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

}  // namespace platform
