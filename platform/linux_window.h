// The Linux platform layer's window record and the helpers its files share.
// The layer runs over SDL2, with Xlib and the X shape extension where SDL has
// no call; only the linux_*.cpp files include this header.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct PictureResource;

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    WindowProc proc = nullptr;
    bool argbVisual = false;     // created on a 32-bit visual that carries alpha
    bool layered = false;        // frames are shown with their alpha
    bool shaped = false;
    std::vector<uint8_t> shape;  // the last shape set, shapeWidth × shapeHeight
    int32_t shapeWidth = 0;
    int32_t shapeHeight = 0;
    bool pressKnown = false;     // a left press was seen; where, in screen pixels
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool compositor = false;     // a compositing manager ran when the window was made
    int32_t pumpsSinceWatch = 0; // pumps since the compositing manager was last looked for
    std::vector<uint32_t> row;   // a converted row of the frame, reused by every present
};

namespace platform::linux_layer {

inline PlatformWindow* windowOf(WindowHandle handle) {
    return reinterpret_cast<PlatformWindow*>(handle);
}

// Opens the display on first use (platform::openDisplay); false when there
// is none to open.
bool videoReady();

// The layer's own connection to the X server, for what SDL has no call for
// (compositing manager, visuals, resources); null before the display is open.
Display* ownDisplay();

// Whether a compositing manager owns the screen's _NET_WM_CM_S<screen>
// selection now (asks the server).
bool compositorRunning();

// The whole-pixel scale the window is shown at (1 to 4), fixed when the
// display is opened: from QUORREL_SCALE, else from the X resource Xft.dpi.
int32_t displayScale();

// Whether SDL runs on the X11 video driver (shapes and alpha need Xlib).
bool onX11();

// Per-pixel alpha can be shown when a compositing manager owns the screen's
// selection and the screen offers a 32-bit true-colour visual.
struct AlphaSupport {
    bool available = false;
    unsigned long visual = 0;  // the X visual id of that 32-bit visual
};
AlphaSupport probeAlphaSupport();

// Puts the window's stored shape (or the full rectangle) on the X window.
void applyShape(PlatformWindow* window);

// Routes an SDL event of the window to its procedure as a window message.
void dispatch(PlatformWindow* window, const SDL_Event& event);

// Moves the window with the pointer until the left button is released.
void runMoveLoop(PlatformWindow* window);

// An SDL surface over a compiled-in picture's pixels (not copied); the caller
// frees it before the picture could go away.
SDL_Surface* surfaceOfPicture(const PictureResource& picture);

}  // namespace platform::linux_layer
