// What the display offers: its size and colour depth, the system version, and
// whether USER32 has the layered-window operations.
#include "platform/win32_window.h"

namespace platform {

namespace win32 {

FARPROC user32Operation(const char* name) {
    static HMODULE user32 = LoadLibraryA("USER32.DLL");
    return user32 && name ? GetProcAddress(user32, name) : nullptr;
}

}  // namespace win32

// The desktop is always there on Windows.
bool openDisplay(const char** problem) {
    if (problem) *problem = nullptr;
    return true;
}

// The primary screen, in skin pixels at its scale.
ScreenSize screenSize() {
    const int32_t scale = win32::scaleAt(POINT{0, 0});
    return {GetSystemMetrics(SM_CXSCREEN) / scale, GetSystemMetrics(SM_CYSCREEN) / scale};
}

int32_t displayBits() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

uint32_t systemVersion() { return static_cast<uint32_t>(GetVersion() & 0xFFFF); }

bool hasLayeredOperation(const char* name) { return win32::user32Operation(name) != nullptr; }

}  // namespace platform
