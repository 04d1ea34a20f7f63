// The window record behind a WindowHandle on Windows, shared by the files of
// the Win32 platform layer (win32_*.cpp).
#pragma once

// platform.h comes first: windows.h defines macros with the names and values
// of the message codes that platform.h declares.
#include "platform/platform.h"

#include <windows.h>

#include <vector>

#include "platform/win32_present_calls.h"

// The frame description handed to StretchDIBits: 32 bits
// per pixel with explicit masks, so 0xAARRGGBB words in rows top-down are
// described exactly.
struct FrameBitmapInfo {
    BITMAPINFOHEADER header;
    DWORD masks[4];
};

struct PlatformWindow {
    HWND hwnd = nullptr;
    HDC windowDc = nullptr;     // the window's own device context (CS_OWNDC)
    HDC memoryDc = nullptr;     // source of the layered update, holding frameBitmap
    WindowProc proc = nullptr;
    void* context = nullptr;    // for the procedure (windowContext)
    bool pressKnown = false;    // a left press was seen; where, in screen pixels
    POINT press = {0, 0};
    // The full result of the last default handling: the player's procedures
    // return 32 bits, a few default results (handles, object references) are
    // wider on 64-bit Windows.
    bool defaultKnown = false;
    LRESULT defaultResult = 0;
    bool ownPaint = false;  // the procedure has a WM_PAINT the player sent (sendMessage)
    // Skin pixels are shown as squares of scale × scale screen pixels; the
    // player sees sizes and pointer positions in skin pixels.
    int32_t scale = 1;
    int32_t width = 0;   // the client size in skin pixels
    int32_t height = 0;
    // The operations that show frames: the system's, or a test's that notes them.
    const PresentCalls* presentCalls = &platform::win32::systemPresentCalls();
    // The layered path's frame as the window shows it, enlarged by the scale:
    // a DIB section (frameBits, 0xAARRGGBB rows top-down) selected into
    // memoryDc for the window's life; memoryDc's own bitmap is put back
    // before it goes.
    HBITMAP frameBitmap = nullptr;
    HGDIOBJ memoryDcBitmap = nullptr;
    uint32_t* frameBits = nullptr;
    int32_t frameBitsWidth = 0;   // in screen pixels
    int32_t frameBitsHeight = 0;
    bool layeredShown = false;    // the window shows frameBits, weighted by shownAlpha
    uint8_t shownAlpha = 0;
    std::vector<platform::FrameRect> changedRects;  // the present's changes, clipped to the frame
    std::vector<uint32_t> enlarged;  // the region path's frame at the scale, when above 1
    std::vector<uint8_t> shape;      // the shape last set, in skin pixels; empty for none
    int32_t shapeWidth = 0;
    int32_t shapeHeight = 0;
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

// The rectangles of `changes` clipped to a width × height frame, into
// `rects` (the whole frame as one when `whole`); answers their bounding box,
// empty when none is left.
FrameRect clipChanges(FrameChanges changes, bool whole, int32_t width, int32_t height,
                      std::vector<FrameRect>* rects);

// Copies `rect` of the `width` pixels wide frame into `target`, the frame
// enlarged: each pixel a square of scale × scale, rows width × scale apart.
void copyEnlarged(const uint32_t* pixels, int32_t width, FrameRect rect, int32_t scale, uint32_t* target);

// Whether the window's frame bitmap of width × height screen pixels was
// kept from before, made anew (blank, and shown by nobody yet), or could
// not be made; released with the window, or when the size changes.
enum class FrameBitmap { Kept, Made, Missing };
FrameBitmap holdFrameBitmap(PlatformWindow* window, int32_t width, int32_t height);
void releaseFrameBitmap(PlatformWindow* window);

// An operation of USER32 looked up by name; null when the system lacks it.
FARPROC user32Operation(const char* name);

// The display scale (platform/display_scale.h) for a screen of `dpi` dots
// per inch, QUORREL_SCALE overriding it; of the monitor at a point of the
// screen; of the monitor a window is on. The DPI is the monitor's where the
// system tells it (GetDpiForWindow, GetDpiForMonitor, looked up at run
// time), else the system's.
int32_t scaleForDpi(uint32_t dpi);
int32_t scaleAt(POINT point);
int32_t scaleOf(HWND hwnd);

// The media keys (win32_media_controls.cpp): hot keys registered for the
// player's window while it exists and the media controls are started; a
// WM_HOTKEY or WM_APPCOMMAND message served, true when it was one of ours.
void attachMediaKeys(HWND hwnd);
void detachMediaKeys(HWND hwnd);
bool serveMediaMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Sets the window region from the shape kept in the record, at its scale.
void applyShape(PlatformWindow* window);

// Shows the window at `scale`, its top left corner at `left`, `top` (screen
// pixels): size, shape and the next frame follow.
void rescaleWindow(PlatformWindow* window, int32_t scale, int32_t left, int32_t top);

}  // namespace platform::win32
