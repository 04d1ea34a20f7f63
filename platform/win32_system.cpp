// Message boxes, the screen saver, time and ending the process.
#include "platform/win32_window.h"

#include <cstdio>

namespace platform {

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    UINT icon = kind == MessageBoxKind::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_OK | icon);
}

void reportFatalProblem(const char* line, const char* caption) {
    std::fprintf(stderr, "%s\n", line ? line : "");
    std::fflush(stderr);
    // Started from the desktop, the program has no console to show the line.
    MessageBoxA(nullptr, line ? line : "", caption ? caption : "", MB_OK | MB_ICONERROR);
}

// For the running session only: the user's profile is not written.
void setScreenSaverEnabled(bool enabled) {
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, enabled ? TRUE : FALSE, nullptr, 0);
}

// Windows maps large pages only for a process holding a privilege the
// player does not ask for: its heap stays as it is.
void prepareHeap() {}
void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }
uint32_t tickCount() { return GetTickCount(); }

// The interrupt time without the time spent asleep or hibernated, in units of
// 100 ns.
int64_t monotonicClockSeconds() {
    ULONGLONG units = 0;
    QueryUnbiasedInterruptTime(&units);
    return static_cast<int64_t>(units / 10000000u);
}
void exitProcess(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace platform
