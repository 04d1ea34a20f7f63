// The window record behind a WindowHandle on Windows, shared by the files of
// the Win32 platform layer (win32_*.cpp).
#pragma once

// platform.h comes first: windows.h defines macros with the names and values
// of the message codes that platform.h declares.
#include "platform/platform.h"

#include <windows.h>

// The frame description handed to CreateDIBitmap and StretchDIBits: 32 bits
// per pixel with explicit masks, so 0xAARRGGBB words in rows top-down are
// described exactly.
struct FrameBitmapInfo {
    BITMAPINFOHEADER header;
    DWORD masks[4];
};

struct PlatformWindow {
    HWND hwnd = nullptr;
    HDC windowDc = nullptr;     // the window's own device context (CS_OWNDC)
    HDC memoryDc = nullptr;     // source of the layered update
    WindowProc proc = nullptr;
    void* context = nullptr;    // for the procedure (windowContext)
    bool pressKnown = false;    // a left press was seen; where, in screen pixels
    POINT press = {0, 0};
    // The full result of the last default handling: the player's procedures
    // return 32 bits, a few default results (handles, object references) are
    // wider on 64-bit Windows.
    bool defaultKnown = false;
    LRESULT defaultResult = 0;
};

namespace platform::win32 {

// The record behind a handle; null for a null handle or a destroyed window.
inline PlatformWindow* recordOf(WindowHandle handle) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    return window && window->hwnd ? window : nullptr;
}

// The module the program runs from; its resources hold the icon and cursors.
HINSTANCE instance();

// The window record of a window created by createPopupWindow; null for any
// other window and once the window is being destroyed.
PlatformWindow* windowOf(HWND hwnd);

// The procedure of the window class: hands every message to the window's
// WindowProc.
LRESULT CALLBACK classWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Fills `info` for a frame of width × height pixels.
void describeFrame(FrameBitmapInfo* info, int32_t width, int32_t height);

// An operation of USER32 looked up by name; null when the system lacks it.
FARPROC user32Operation(const char* name);

}  // namespace platform::win32
