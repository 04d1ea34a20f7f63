// Opening the display and what it offers: its size, colour depth, whether
// per-pixel alpha can be shown, whether a compositing manager runs, and the
// scale the window is shown at.
//
// The layer shows its window on an X server only, through SDL's x11 video
// driver: SDL's other drivers (offscreen, dummy, ...) would run the player
// without a window anyone can see. Besides SDL's connection, the layer keeps
// one of its own for the queries SDL has no call for.
#include <SDL.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display_scale.h"
#include "platform/linux_session_bus.h"
#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"

namespace platform {

namespace {

struct DisplayState {
    bool tried = false;
    bool open = false;
    std::string problem;          // why it is not open
    Display* own = nullptr;       // the layer's own connection
    int screen = 0;
    Atom compositorSelection = None;
    int compositorEvent = 0;      // XFixes' event of a change of its owner; 0: none told
    int32_t scale = 1;
};

DisplayState& displayState() {
    static DisplayState state;
    return state;
}

// The X resource Xft.dpi as the desktop set it on the root window; empty
// when it is not set.
std::string xftDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return {};
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return {};
    std::string dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi.assign(value.addr, value.size && value.addr[value.size - 1] == '\0' ? value.size - 1 : value.size);
    XrmDestroyDatabase(database);
    return dpi;
}

// A lost connection to the X server (on SDL's connection or ours) ends the
// process with status 1, as Xlib's own handler would, but without running
// static destructors: the sound output's thread still reads static state.
int connectionLost(Display*) {
    std::fputs("quorrel: the connection to the X server was lost\n", stderr);
    std::_Exit(1);
}

}  // namespace

namespace x11 {

bool openDisplay(const char** problem) {
    DisplayState& state = displayState();
    if (!state.tried) {
        state.tried = true;
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) {
            state.problem = "DISPLAY is not set";
        } else if (!(state.own = XOpenDisplay(nullptr))) {
            state.problem = std::string("the X server ") + name + " does not answer";
        } else {
            state.screen = DefaultScreen(state.own);
            char selection[32];
            std::snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", state.screen);
            state.compositorSelection = XInternAtom(state.own, selection, False);
            // The server tells of every change of the selection's owner, so
            // watching for a compositing manager costs no question per look.
            int eventBase = 0, errorBase = 0;
            if (XFixesQueryExtension(state.own, &eventBase, &errorBase)) {
                XFixesSelectSelectionInput(state.own, RootWindow(state.own, state.screen), state.compositorSelection,
                                           XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                               XFixesSelectionClientCloseNotifyMask);
                state.compositorEvent = eventBase + XFixesSelectionNotify;
            }
            state.scale = displayScaleFrom(std::getenv("QUORREL_SCALE"), xftDpi(state.own).c_str());
            // SDL would otherwise turn the screen saver off for as long as
            // video runs; the window switches it itself while it exists.
            SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
            // SDL's blocking calls on the session bus would hold up the
            // window and a quit whenever the bus does not answer.
            linux_layer::keepSdlOffTheSessionBus();
            // SDL opens an X input method for text input, which the player
            // takes none of; Xlib's own method first reads the locale's whole
            // table of compose sequences, a sixth of a start-up's work. Unless
            // the user names a table, it reads an empty one. Keys are not
            // affected.
            setenv("XCOMPOSEFILE", "/dev/null", 0);
            // Frames go to the window through the X server's own path (the
            // shared-memory extension where offered, else XPutImage), not
            // through an OpenGL texture: no GL driver is loaded, and the
            // window is not made anew on a GL visual.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                state.problem = std::string("SDL cannot use the X server ") + name + ": " + SDL_GetError();
                XCloseDisplay(state.own);
                state.own = nullptr;
            } else {
                state.open = true;
                XSetIOErrorHandler(connectionLost);
            }
        }
    }
    if (!state.open && problem) *problem = state.problem.c_str();
    return state.open;
}

}  // namespace x11

namespace linux_layer {

// Through the seam, which readies what both backends share first.
bool videoReady() { return platform::openDisplay(nullptr); }

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

Display* ownDisplay() { return displayState().own; }

int32_t displayScale() { return displayState().scale; }

int compositorEventType() { return displayState().compositorEvent; }

bool compositorRunning() {
    const DisplayState& state = displayState();
    return state.own && XGetSelectionOwner(state.own, state.compositorSelection) != None;
}

AlphaSupport probeAlphaSupport() {
    AlphaSupport support;
    if (!videoReady() || !compositorRunning()) return support;
    XVisualInfo info;
    if (XMatchVisualInfo(ownDisplay(), displayState().screen, 32, TrueColor, &info)) {
        support.available = true;
        support.visual = info.visualid;
    }
    return support;
}

}  // namespace linux_layer

namespace x11 {

using namespace linux_layer;

// In skin pixels: the player centres its window by this size.
ScreenSize screenSize() {
    SDL_DisplayMode mode;
    if (!videoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {0, 0};
    return {mode.w / displayScale(), mode.h / displayScale()};
}

int32_t displayBits() {
    if (probeAlphaSupport().available) return 32;
    SDL_DisplayMode mode;
    if (!videoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
}

bool hasLayeredOperation(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, "UpdateLayeredWindow") != 0 &&
        std::strcmp(name, "SetLayeredWindowAttributes") != 0)
        return false;
    return probeAlphaSupport().available;
}

}  // namespace x11

uint32_t systemVersion() { return 0x0106; }

}  // namespace platform
