// The platform layer over SDL2, with Xlib and the X shape extension where SDL
// has no call (window shapes, telling whether per-pixel alpha can be shown).
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl_messages.h"
#include "platform/shape_runs.h"
#include "res/resources.h"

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
};

namespace platform {

namespace {

bool videoReady() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SDL would otherwise turn the screen saver off for as long as video runs;
    // the window switches it itself while it exists.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Interrupt and terminate signals end the process as usual.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

// Per-pixel alpha can be shown when a compositing manager owns the screen's
// selection and the screen offers a 32-bit true-colour visual.
struct AlphaSupport {
    bool available = false;
    VisualID visual = 0;
};

AlphaSupport probeAlphaSupport() {
    AlphaSupport support;
    if (!videoReady() || !onX11()) return support;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return support;
    int screen = DefaultScreen(display);
    char selection[32];
    std::snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", screen);
    bool compositor = XGetSelectionOwner(display, XInternAtom(display, selection, False)) != None;
    XVisualInfo info;
    if (compositor && XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
        support.available = true;
        support.visual = info.visualid;
    }
    XCloseDisplay(display);
    return support;
}

// The window an event is addressed to; 0 for events of no window.
Uint32 eventWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_KEYDOWN: return event.key.windowID;
    default: return 0;
    }
}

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
        std::vector<ShapeRun> runs =
            shapeRuns(window->shape.data(), window->shapeWidth, window->shapeHeight);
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

// Copies a frame into the window surface, each pixel passed through `convert`,
// and shows it. The frame and the window may differ in size; the overlap is
// copied.
template <typename Convert>
void showFrame(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
               Convert convert) {
    if (!window || !window->sdl || !pixels || width <= 0 || height <= 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (!surface) return;
    int32_t rows = height < surface->h ? height : surface->h;
    int32_t columns = width < surface->w ? width : surface->w;
    bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                  surface->format->format == SDL_PIXELFORMAT_RGB888;
    std::vector<uint32_t> row(static_cast<size_t>(columns));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int32_t y = 0; y < rows; y++) {
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < columns; x++) row[static_cast<size_t>(x)] = convert(source[x]);
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        if (direct)
            std::memcpy(target, row.data(), row.size() * sizeof(uint32_t));
        else
            SDL_ConvertPixels(columns, 1, SDL_PIXELFORMAT_ARGB8888, row.data(), columns * 4,
                              surface->format->format, target, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window->sdl);
}

uint32_t scaleChannel(uint32_t pixel, int shift, uint32_t alpha) {
    return (((pixel >> shift) & 0xFF) * alpha / 255) << shift;
}

SDL_Surface* surfaceOfPicture(const PictureResource& picture) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels), picture.width,
                                              picture.height, 32, picture.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

void setIcon(SDL_Window* sdl, int iconResource) {
    const PictureResource* first = nullptr;
    size_t count = findPictureResources(iconResource, &first);
    const PictureResource* largest = nullptr;
    for (size_t i = 0; i < count; i++)
        if (first[i].pixels && (!largest || first[i].width > largest->width)) largest = &first[i];
    if (!largest) return;
    if (SDL_Surface* surface = surfaceOfPicture(*largest)) {
        SDL_SetWindowIcon(sdl, surface);
        SDL_FreeSurface(surface);
    }
}

void dispatch(PlatformWindow* window, const SDL_Event& event) {
    TranslatedMessage m;
    if (!translateEvent(event, &m)) return;
    if (m.message == WM_LBUTTONDOWN) {
        // The window move anchors at the press, so a drag moves the window by
        // the whole distance the pointer travelled from there.
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        window->pressKnown = true;
        window->pressX = x;
        window->pressY = y;
    }
    if (window->proc) window->proc(reinterpret_cast<WindowHandle>(window), m.message, m.wParam, m.lParam);
}

// The window follows the pointer until the left button is released. Events
// for other purposes that arrive meanwhile are kept and queued again after.
void runMoveLoop(PlatformWindow* window) {
    int startX = 0, startY = 0;
    Uint32 buttons = SDL_GetGlobalMouseState(&startX, &startY);
    if (!(buttons & SDL_BUTTON_LMASK)) return;
    if (window->pressKnown) {
        startX = window->pressX;
        startY = window->pressY;
    }
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
    std::vector<SDL_Event> kept;
    auto follow = [&] {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_SetWindowPosition(window->sdl, windowX + x - startX, windowY + y - startY);
    };
    follow();
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 50)) {
            // A release that produced no event (it happened elsewhere) still ends the move.
            if (!(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) break;
            continue;
        }
        if (event.type == SDL_MOUSEMOTION) {
            follow();
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            follow();
            break;
        } else if (event.type != SDL_MOUSEBUTTONDOWN) {
            kept.push_back(event);
        }
    }
    window->pressKnown = false;
    for (SDL_Event& event : kept) SDL_PushEvent(&event);
}

}  // namespace

// --- Display -----------------------------------------------------------------

ScreenSize screenSize() {
    SDL_DisplayMode mode;
    if (!videoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {0, 0};
    return {mode.w, mode.h};
}

int32_t displayBits() {
    if (probeAlphaSupport().available) return 32;
    SDL_DisplayMode mode;
    if (!videoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
}

uint32_t systemVersion() { return 0x0106; }

bool hasLayeredOperation(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, "UpdateLayeredWindow") != 0 &&
        std::strcmp(name, "SetLayeredWindowAttributes") != 0)
        return false;
    return probeAlphaSupport().available;
}

// --- Windows -----------------------------------------------------------------

WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width,
                               int32_t height, WindowProc proc, int iconResource) {
    if (!videoReady() || width <= 0 || height <= 0) return nullptr;
    AlphaSupport alpha = probeAlphaSupport();
    char visual[32] = "";
    if (alpha.available) std::snprintf(visual, sizeof visual, "0x%lx", static_cast<unsigned long>(alpha.visual));
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual);
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", left, top, width, height,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!sdl) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* window = new PlatformWindow;
    window->sdl = sdl;
    window->proc = proc;
    window->argbVisual = alpha.available;
    setIcon(sdl, iconResource);
    return reinterpret_cast<WindowHandle>(window);
}

void destroyWindow(WindowHandle handle) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (!window) return;
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void showWindow(WindowHandle handle, ShowMode mode) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (!window) return;
    if (mode == ShowMode::Minimized) {
        SDL_MinimizeWindow(window->sdl);
        return;
    }
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    applyShape(window);
}

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (!window) return;
    window->shaped = inside && width > 0 && height > 0;
    window->shapeWidth = window->shaped ? width : 0;
    window->shapeHeight = window->shaped ? height : 0;
    if (window->shaped)
        window->shape.assign(inside, inside + static_cast<size_t>(width) * static_cast<size_t>(height));
    else
        window->shape.clear();
    applyShape(window);
}

void setWindowLayered(WindowHandle handle, bool layered) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (window) window->layered = layered && window->argbVisual;
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (!window) return;
    if (!window->layered) {
        showFrame(window, pixels, width, height, [](uint32_t p) { return p | 0xFF000000u; });
        return;
    }
    // Colour is premultiplied by alpha, so the whole-window opacity scales all
    // four channels alike.
    uint32_t a = constantAlpha;
    showFrame(window, pixels, width, height, [a](uint32_t p) {
        return scaleChannel(p, 24, a) | scaleChannel(p, 16, a) | scaleChannel(p, 8, a) |
               scaleChannel(p, 0, a);
    });
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height) {
    showFrame(reinterpret_cast<PlatformWindow*>(handle), pixels, width, height,
              [](uint32_t p) { return p | 0xFF000000u; });
}

int32_t sendMessage(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (!window || !window->proc) return 0;
    return window->proc(handle, message, wParam, lParam);
}

void pumpMessages(WindowHandle handle) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (!window) return;
    SDL_PumpEvents();
    // Events of another existing window stay queued for it: they are taken
    // out and put back after. Events of a window destroyed meanwhile are
    // dropped; events of no window belong to this one.
    std::vector<SDL_Event> others;
    SDL_Event event;
    Uint32 own = SDL_GetWindowID(window->sdl);
    while (SDL_PollEvent(&event)) {
        Uint32 id = eventWindowId(event);
        if (id == 0 || id == own) dispatch(window, event);
        else if (SDL_GetWindowFromID(id)) others.push_back(event);
    }
    for (SDL_Event& e : others) SDL_PushEvent(&e);
}

int32_t defaultWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    if (window && message == WM_SYSCOMMAND && wParam == SC_DRAGMOVE) runMoveLoop(window);
    return 0;
}

// --- Cursors, message boxes, screen saver ----------------------------------------

CursorHandle loadCursor(int resourceId) {
    const PictureResource* picture = nullptr;
    if (findPictureResources(resourceId, &picture) == 0 || !picture->pixels || !videoReady())
        return nullptr;
    SDL_Surface* surface = surfaceOfPicture(*picture);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture->hotX, picture->hotY);
    SDL_FreeSurface(surface);
    return reinterpret_cast<CursorHandle>(cursor);
}

void setCursor(CursorHandle cursor) {
    if (cursor) SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
}

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);  // no display: say it on the console
}

void setScreenSaverEnabled(bool enabled) {
    if (!videoReady()) return;
    if (enabled) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

// --- Time and process --------------------------------------------------------------

void sleepMilliseconds(uint32_t milliseconds) { SDL_Delay(milliseconds); }
uint32_t tickCount() { return SDL_GetTicks(); }
void exitProcess(int status) { std::_Exit(status); }

bool findDataResource(int id, DataResource* out) {
    const RawResource* r = findRawResource(id);
    if (!r) return false;
    out->data = r->data;
    out->size = r->size;
    return true;
}

}  // namespace platform
