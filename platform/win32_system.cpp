// The rest of the platform layer on Windows: the display, cursors and
// message boxes, the screen saver, time, the process and the program's
// resources (compiled in with windres).
#include "platform/win32_window.h"

namespace platform {

namespace win32 {

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

FARPROC user32Operation(const char* name) {
    static HMODULE user32 = LoadLibraryA("USER32.DLL");
    return user32 && name ? GetProcAddress(user32, name) : nullptr;
}

}  // namespace win32

// --- Display -----------------------------------------------------------------

ScreenSize screenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

int32_t displayBits() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

uint32_t systemVersion() { return static_cast<uint32_t>(GetVersion() & 0xFFFF); }

bool hasLayeredOperation(const char* name) { return win32::user32Operation(name) != nullptr; }

// --- Cursors, message boxes, screen saver ----------------------------------------

CursorHandle loadCursor(int resourceId) {
    HANDLE cursor = LoadImageA(win32::instance(), MAKEINTRESOURCEA(resourceId), IMAGE_CURSOR, 0, 0,
                               LR_DEFAULTCOLOR);
    return reinterpret_cast<CursorHandle>(cursor);
}

void setCursor(CursorHandle cursor) {
    if (cursor) SetCursor(reinterpret_cast<HCURSOR>(cursor));
}

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    UINT icon = kind == MessageBoxKind::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_OK | icon);
}

// For the running session only: the user's profile is not written.
void setScreenSaverEnabled(bool enabled) {
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, enabled ? TRUE : FALSE, nullptr, 0);
}

// --- Time and process --------------------------------------------------------------

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }
uint32_t tickCount() { return GetTickCount(); }
void exitProcess(int status) { ExitProcess(static_cast<UINT>(status)); }

// --- Embedded resources ------------------------------------------------------------

bool findDataResource(int id, DataResource* out) {
    HINSTANCE instance = win32::instance();
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return false;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    out->data = static_cast<const uint8_t*>(data);
    out->size = SizeofResource(instance, found);
    return true;
}

}  // namespace platform
