// Opening the display. The layer shows its window on an X server only,
// through SDL's x11 video driver: SDL's other drivers (offscreen, dummy, ...)
// would run the player without a window anyone can see.
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {

bool openDisplay(const char** problem) {
    static std::string reason;
    static bool tried = false;
    static bool open = false;
    if (!tried) {
        tried = true;
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) {
            reason = "DISPLAY is not set";
        } else if (Display* probe = XOpenDisplay(nullptr); !probe) {
            reason = std::string("the X server ") + name + " does not answer";
        } else {
            XCloseDisplay(probe);
            // SDL would otherwise turn the screen saver off for as long as
            // video runs; the window switches it itself while it exists.
            SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
            // Interrupt and terminate signals end the process as usual.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
            // Frames go to the window through the X server's own path (the
            // shared-memory extension where offered, else XPutImage), not
            // through an OpenGL texture: no GL driver is loaded, and the
            // window is not made anew on the GL visual.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                reason = std::string("SDL cannot use the X server ") + name + ": " + SDL_GetError();
            else
                open = true;
        }
    }
    if (!open && problem) *problem = reason.c_str();
    return open;
}

}  // namespace platform
