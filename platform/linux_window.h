// The Linux platform layer's window record and the helpers its files share.
// The layer runs over SDL2, with Xlib and the X shape extension where SDL has
// no call; only the linux_*.cpp files include this header.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct PictureResource;

// Frames go to the X window on the layer's own connection: into an image in
// memory shared with the server where it offers that (else sent with
// XPutImage), and only the rectangle that changed since the last frame shown.
struct FramePresenter {
    bool tried = false;              // set up at the first frame
    bool ready = false;              // false: frames go through SDL's window surface
    GC gc = nullptr;
    XImage* image = nullptr;         // the window's size, 32 bits a pixel
    XShmSegmentInfo segment{};
    bool shared = false;             // the image lies in shared memory
    int completionType = 0;          // the event that ends a shared put
    bool putPending = false;         // the server may still be reading the image
    std::vector<uint8_t> packed;     // the rows of a small put, one after the other
    std::vector<platform::FrameRect> sending;  // the rectangles of the frame being put
    bool shownValid = false;         // the image holds the last frame; false: the next is shown whole
    uint32_t shownConversion = 0;    // how that frame's pixels were converted
};

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    WindowProc proc = nullptr;
    void* context = nullptr;     // for the procedure (windowContext)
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
    Display* sdlDisplay = nullptr;  // SDL's connection, on which the window's events come
    ::Window xid = 0;            // the X window
    FramePresenter presenter;
    int32_t quietPumps = 0;      // pumps since SDL last looked at its connection
    int32_t busyPumps = 0;       // pumps left in which SDL looks at it whatever came
    bool obscured = false;       // the X server reported the window wholly covered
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

// The event type by which the own connection hears that the owner of the
// _NET_WM_CM_S<screen> selection changed (XFixes); 0 where the server does
// not tell.
int compositorEventType();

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

// Gives the presenter's X resources back; waits for a put the server may
// still be reading.
void releasePresenter(PlatformWindow* window);

// Waits for a put the server may still be reading, taking its completion
// off the layer's own connection.
void settlePresenter(PlatformWindow* window);

// Puts the window's stored shape (or the full rectangle) on the X window.
void applyShape(PlatformWindow* window);

// Routes an SDL event of the window to its procedure as a window message.
void dispatch(PlatformWindow* window, const SDL_Event& event);

// Sleeps `milliseconds` (platform::sleepMilliseconds) watching SDL's
// connection and the layer's own as noted by the last pump, so that the next
// pump knows whether something came without looking again.
void sleepWatchingEvents(uint32_t milliseconds);

// Moves the window with the pointer until the left button is released.
void runMoveLoop(PlatformWindow* window);

// An SDL surface over a compiled-in picture's pixels (not copied); the caller
// frees it before the picture could go away.
SDL_Surface* surfaceOfPicture(const PictureResource& picture);

}  // namespace platform::linux_layer
