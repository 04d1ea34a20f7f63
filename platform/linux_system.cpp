// Message boxes, the screen saver, time and ending the process. The first
// three are the X11 backend's; the rest serve both backends.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/linux_display_driver.h"
#include "platform/linux_media_controls.h"
#include "platform/linux_window.h"

namespace platform {

namespace x11 {

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);  // no display: say it on the console
}

// SDL holds off the X server's screen saver; the desktop's, on the session
// bus, is asked through the media controls' connection.
void setScreenSaverEnabled(bool enabled) {
    if (!linux_layer::videoReady()) return;
    if (enabled) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
    linux_layer::holdScreenSaverOnBus(!enabled);
}

void sleepMilliseconds(uint32_t milliseconds) { linux_layer::sleepWatchingEvents(milliseconds); }

}  // namespace x11

void reportFatalProblem(const char* line, const char*) {
    std::fprintf(stderr, "%s\n", line ? line : "");
    std::fflush(stderr);
}

uint32_t tickCount() { return SDL_GetTicks(); }

int64_t monotonicClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec);
}
void exitProcess(int status) { std::_Exit(status); }

}  // namespace platform
