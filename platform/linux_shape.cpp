// Window shapes through the X shape extension: the stored inside mask becomes
// one rectangle per run of inside pixels, enlarged by the display scale.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <vector>

#include "platform/display_scale.h"
#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"
#include "platform/shape_runs.h"

namespace platform {

namespace linux_layer {

void applyShape(PlatformWindow* window) {
    if (!onX11()) return;
    // The shape must go on after the window surface exists, or drawing
    // through the surface drops it.
    if (!SDL_GetWindowSurface(window->sdl)) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    ::Window native = info.info.x11.window;
    if (!window->shaped) {
        XShapeCombineMask(display, native, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<ShapeRun> runs = enlargeRuns(
            shapeRuns(window->shape.data(), window->shapeWidth, window->shapeHeight), displayScale());
        std::vector<XRectangle> rects;
        rects.reserve(runs.size());
        for (const ShapeRun& r : runs)
            rects.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                             static_cast<unsigned short>(r.width), 1});
        XShapeCombineRectangles(display, native, ShapeBounding, 0, 0, rects.data(),
                                static_cast<int>(rects.size()), ShapeSet, YXBanded);
    }
    XFlush(display);
}

}  // namespace linux_layer

namespace x11 {

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window) return;
    window->shaped = inside && width > 0 && height > 0;
    window->shapeWidth = window->shaped ? width : 0;
    window->shapeHeight = window->shaped ? height : 0;
    if (window->shaped)
        window->shape.assign(inside, inside + static_cast<size_t>(width) * static_cast<size_t>(height));
    else
        window->shape.clear();
    linux_layer::applyShape(window);
}

}  // namespace x11

}  // namespace platform
