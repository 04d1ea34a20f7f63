// The display scale on Windows: from the DPI of the monitor a window is on,
// as the system reports it to a program that declares itself aware of
// per-monitor DPI (its manifest does), unless QUORREL_SCALE says otherwise.
#include <cstdlib>

#include "platform/display_scale.h"
#include "platform/win32_window.h"

namespace platform::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int EffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

uint32_t systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<uint32_t>(dpi) : 96;
}

// Windows 8.1 and later have GetDpiForMonitor, in shcore.dll.
GetDpiForMonitorFn monitorDpiOperation() {
    static const GetDpiForMonitorFn fn = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    return fn;
}

uint32_t monitorDpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    const GetDpiForMonitorFn fn = monitorDpiOperation();
    if (fn && monitor && fn(monitor, EffectiveDpi, &x, &y) == S_OK && x > 0) return x;
    return systemDpi();
}

}  // namespace

int32_t scaleForDpi(uint32_t dpi) { return displayScaleForDpi(std::getenv("QUORREL_SCALE"), dpi); }

int32_t scaleAt(POINT point) { return scaleForDpi(monitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY))); }

int32_t scaleOf(HWND hwnd) {
    // Windows 10 1607 and later have GetDpiForWindow.
    static const auto fn =
        reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(user32Operation("GetDpiForWindow")));
    if (fn) {
        if (const UINT dpi = fn(hwnd)) return scaleForDpi(dpi);
    }
    return scaleForDpi(monitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY)));
}

}  // namespace platform::win32
