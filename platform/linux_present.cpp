// Showing frames: each pixel converted (made opaque, or scaled by the whole
// window's opacity), enlarged by the display scale and put on the X window.
//
// The window gets only the rectangles the caller says changed since the last
// frame, and nothing when a frame repeats it: while a tune plays, little more
// than the level meters changes from one frame to the next. A large rectangle goes
// to the server through the X shared-memory extension where the server offers
// it (the put's completion event tells when the image may be written again, so
// no round trip per frame); a small one, or any without the extension, goes
// in the request itself. Small ones after the first frame are sent through
// the connection's XCB side: Xlib's flush also tries to read the connection,
// two more system calls in every frame. A window the server shows
// again (an expose) is sent whole at the next frame. Where the window's visual
// is not 32-bit true colour in the usual byte layout, SDL's window surface
// carries the frames instead.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display_scale.h"
#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"
#include "platform/premultiplied.h"

namespace platform {

namespace {

// How a frame's pixels become window pixels: made opaque, or scaled by a
// whole-window opacity (0 to 255). A change of conversion changes every pixel.
constexpr uint32_t opaqueConversion = 0x100;

// Rectangles of up to this many bytes go in the request itself: sending them
// costs less than waiting for a shared put's completion.
constexpr size_t largestCopiedPut = 64 * 1024;

bool attachFailed = false;

int noteAttachFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

bool hostIsLittleEndian() {
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// An image in shared memory, attached on the server; null when the server
// cannot attach it (a server on another machine, or none offered).
XImage* createSharedImage(Display* display, const XWindowAttributes& attributes,
                          XShmSegmentInfo& segment) {
    if (!XShmQueryExtension(display)) return nullptr;
    XImage* image = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                    ZPixmap, nullptr, &segment, static_cast<unsigned>(attributes.width),
                                    static_cast<unsigned>(attributes.height));
    if (!image) return nullptr;
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return nullptr;
    }
    image->data = segment.shmaddr;
    segment.readOnly = False;
    // The server refuses a segment it cannot reach with an error, which the
    // default handler would make the end of the process.
    XSync(display, False);
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteAttachFailure);
    const bool attached = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Marked for removal now: it goes when both sides have let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached || attachFailed) {
        shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

XImage* createPlainImage(Display* display, const XWindowAttributes& attributes) {
    const size_t bytes = static_cast<size_t>(attributes.width) * static_cast<size_t>(attributes.height) * 4;
    char* data = static_cast<char*>(std::malloc(bytes));
    if (!data) return nullptr;
    XImage* image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                 0, data, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height), 32, 0);
    if (!image) std::free(data);
    return image;
}

bool usableImage(const XImage* image) {
    return image && image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
           (image->byte_order == LSBFirst) == hostIsLittleEndian();
}

void setUpPresenter(PlatformWindow* window) {
    FramePresenter& p = window->presenter;
    p.tried = true;
    Display* display = linux_layer::ownDisplay();
    if (!display || !window->xid) return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window->xid, &attributes) || attributes.width <= 0 ||
        attributes.height <= 0 || (attributes.depth != 24 && attributes.depth != 32))
        return;
    p.image = createSharedImage(display, attributes, p.segment);
    p.shared = p.image != nullptr;
    if (!p.image) p.image = createPlainImage(display, attributes);
    if (!usableImage(p.image)) {
        linux_layer::releasePresenter(window);
        return;
    }
    p.completionType = p.shared ? XShmGetEventBase(display) + ShmCompletion : 0;
    p.gc = XCreateGC(display, window->xid, 0, nullptr);
    p.ready = p.gc != nullptr;
    if (!p.ready) linux_layer::releasePresenter(window);
}

struct CompletionOf {
    int type;
    ::Window window;
};

Bool isCompletion(Display*, XEvent* event, XPointer argument) {
    const auto* wanted = reinterpret_cast<const CompletionOf*>(argument);
    return event->type == wanted->type &&
           reinterpret_cast<const XShmCompletionEvent*>(event)->drawable == wanted->window;
}

// Waits until the server has read the shared image of the last put. A frame
// later the event has mostly arrived already.
void awaitPut(PlatformWindow* window) {
    FramePresenter& p = window->presenter;
    if (!p.putPending) return;
    CompletionOf wanted{p.completionType, window->xid};
    XEvent event;
    XIfEvent(linux_layer::ownDisplay(), &event, isCompletion, reinterpret_cast<XPointer>(&wanted));
    p.putPending = false;
}

// Sends a small rectangle of the image (at most largestCopiedPut bytes) in a
// request of its own: its rows packed one after the other, put through XCB,
// whose flush (the caller's, after the frame's last) writes the requests and
// reads nothing. Xlib's requests still waiting are sent first (XCB takes the
// connection back from Xlib).
void putSmall(PlatformWindow* window, int x, int y, unsigned w, unsigned h) {
    FramePresenter& p = window->presenter;
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint32_t);
    const size_t pitch = static_cast<size_t>(p.image->bytes_per_line);
    p.packed.resize(rowBytes * h);
    const char* from = p.image->data + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * sizeof(uint32_t);
    for (unsigned row = 0; row < h; row++) std::memcpy(p.packed.data() + row * rowBytes, from + row * pitch, rowBytes);
    xcb_connection_t* connection = XGetXCBConnection(linux_layer::ownDisplay());
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window->xid),
                  static_cast<xcb_gcontext_t>(XGContextFromGC(p.gc)), static_cast<uint16_t>(w),
                  static_cast<uint16_t>(h), static_cast<int16_t>(x), static_cast<int16_t>(y), 0,
                  static_cast<uint8_t>(p.image->depth), static_cast<uint32_t>(p.packed.size()), p.packed.data());
}

// The part of the frame to convert and send: what the caller says changed,
// clipped to the image; the whole frame where the image does not hold the
// last frame as converted now (the first frame, an expose, a change of
// conversion). False when nothing is to be sent.
bool rectsToSend(FramePresenter& p, FrameChanges changes, uint32_t conversion, int32_t columns, int32_t rows) {
    p.sending.clear();
    if (!p.shownValid || p.shownConversion != conversion || changes.whole) {
        p.sending.push_back({0, 0, columns, rows});
        return true;
    }
    for (int32_t k = 0; k < changes.count; k++) {
        const FrameRect clipped = clipRect(changes.rects[k], columns, rows);
        if (!clipped.empty()) p.sending.push_back(clipped);
    }
    return !p.sending.empty();
}

// Converts a rectangle of the frame into the image, enlarged.
template <typename Convert>
void convertRect(FramePresenter& p, const uint32_t* pixels, int32_t width, int32_t scale, const FrameRect& r,
                 Convert convert) {
    const size_t pitch = static_cast<size_t>(p.image->bytes_per_line);
    const size_t spanBytes = static_cast<size_t>((r.right - r.left) * scale) * sizeof(uint32_t);
    for (int32_t y = r.top; y < r.bottom; y++) {
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) + r.left;
        uint8_t* target = reinterpret_cast<uint8_t*>(p.image->data) + static_cast<size_t>(y * scale) * pitch +
                          static_cast<size_t>(r.left * scale) * sizeof(uint32_t);
        enlargeRow(source, r.right - r.left, scale, reinterpret_cast<uint32_t*>(target), convert);
        // The other screen rows of this skin row are copies of the first.
        for (int32_t k = 1; k < scale; k++) std::memcpy(target + static_cast<size_t>(k) * pitch, target, spanBytes);
    }
}

FrameRect boundsOf(const std::vector<FrameRect>& rects) {
    FrameRect b;
    for (const FrameRect& r : rects) b = uniteRects(b, r);
    return b;
}

size_t screenBytes(const FrameRect& r, int32_t scale) {
    return static_cast<size_t>((r.right - r.left) * scale) * static_cast<size_t>((r.bottom - r.top) * scale) *
           sizeof(uint32_t);
}

// Converts the changed rectangles of the frame into the image and puts them
// on the window. The first frame is waited for, so that it is on the screen
// when this returns.
template <typename Convert>
void putFrame(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
              uint32_t conversion, FrameChanges changes, Convert convert) {
    FramePresenter& p = window->presenter;
    Display* display = linux_layer::ownDisplay();
    const int32_t scale = linux_layer::displayScale();
    const int32_t rows = std::min(height, p.image->height / scale);
    const int32_t columns = std::min(width, p.image->width / scale);
    if (rows <= 0 || columns <= 0) return;
    if (!rectsToSend(p, changes, conversion, columns, rows)) return;
    const bool first = !p.shownValid;
    awaitPut(window);
    for (const FrameRect& r : p.sending) convertRect(p, pixels, width, scale, r, convert);
    p.shownValid = true;
    p.shownConversion = conversion;

    // Outside the rectangles the image holds the frame already, so one put
    // of their bounds shows them all.
    const FrameRect bounds = boundsOf(p.sending);
    const int x = bounds.left * scale, y = bounds.top * scale;
    const unsigned w = static_cast<unsigned>((bounds.right - bounds.left) * scale);
    const unsigned h = static_cast<unsigned>((bounds.bottom - bounds.top) * scale);
    if (p.shared && screenBytes(bounds, scale) > largestCopiedPut) {
        XShmPutImage(display, window->xid, p.gc, p.image, x, y, x, y, w, h, True);
        p.putPending = true;
        XFlush(display);
        if (first) awaitPut(window);
    } else if (!first && screenBytes(bounds, scale) <= largestCopiedPut) {
        // Small ones go each in a request of its own, all in one write.
        for (const FrameRect& r : p.sending)
            putSmall(window, r.left * scale, r.top * scale, static_cast<unsigned>((r.right - r.left) * scale),
                     static_cast<unsigned>((r.bottom - r.top) * scale));
        xcb_flush(XGetXCBConnection(display));
    } else {
        XPutImage(display, window->xid, p.gc, p.image, x, y, x, y, w, h);
        if (first) XSync(display, False);
        else XFlush(display);
    }
}

// The frame through SDL's window surface (SDL puts it on the window with the
// shared-memory extension, or with XPutImage, and waits for the server).
template <typename Convert>
void showThroughSurface(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
                        Convert convert) {
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (!surface) return;
    const int32_t scale = linux_layer::displayScale();
    const int32_t rows = std::min(height, surface->h / scale);
    const int32_t columns = std::min(width, surface->w / scale);
    const size_t screenColumns = static_cast<size_t>(columns) * static_cast<size_t>(scale);
    // An enlarged row as composed (32 bits a pixel), and as the surface holds
    // it: two bytes a pixel on a 16-bit display.
    const size_t rowBytes = screenColumns * sizeof(uint32_t);
    const size_t surfaceRowBytes = screenColumns * static_cast<size_t>(surface->format->BytesPerPixel);
    const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                        surface->format->format == SDL_PIXELFORMAT_RGB888;
    if (!direct) window->row.resize(screenColumns);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint8_t* target = static_cast<uint8_t*>(surface->pixels);
    for (int32_t y = 0; y < rows; y++) {
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (direct) {
            enlargeRow(source, columns, scale, reinterpret_cast<uint32_t*>(target), convert);
        } else {
            enlargeRow(source, columns, scale, window->row.data(), convert);
            SDL_ConvertPixels(static_cast<int>(screenColumns), 1, SDL_PIXELFORMAT_ARGB8888, window->row.data(),
                              static_cast<int>(rowBytes), surface->format->format, target, surface->pitch);
        }
        for (int32_t k = 1; k < scale; k++)
            std::memcpy(target + static_cast<size_t>(k) * static_cast<size_t>(surface->pitch), target,
                        surfaceRowBytes);
        target += static_cast<size_t>(scale) * static_cast<size_t>(surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window->sdl);
}

// The frame and the window may differ in size; the overlap is shown. SDL's
// window surface takes the whole frame, but none that changed nothing (its
// windows are never layered, so their conversion stays).
template <typename Convert>
void showFrame(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
               uint32_t conversion, FrameChanges changes, Convert convert) {
    if (!window || !window->sdl || !pixels || width <= 0 || height <= 0) return;
    FramePresenter& p = window->presenter;
    if (!p.tried) setUpPresenter(window);
    if (p.ready) {
        putFrame(window, pixels, width, height, conversion, changes, convert);
    } else if (!p.shownValid || changes.whole || changes.count > 0) {
        showThroughSurface(window, pixels, width, height, convert);
        p.shownValid = true;
    }
}

}  // namespace

namespace linux_layer {

void settlePresenter(PlatformWindow* window) {
    if (ownDisplay()) awaitPut(window);
}

void releasePresenter(PlatformWindow* window) {
    FramePresenter& p = window->presenter;
    Display* display = ownDisplay();
    if (display) {
        awaitPut(window);
        if (p.gc) XFreeGC(display, p.gc);
        if (p.shared) XShmDetach(display, &p.segment);
        XFlush(display);
    }
    if (p.image) {
        if (p.shared) {
            shmdt(p.segment.shmaddr);
            p.image->data = nullptr;
        }
        XDestroyImage(p.image);  // frees a plain image's pixels too
    }
    const bool tried = p.tried;
    p = FramePresenter{};
    p.tried = tried;
}

}  // namespace linux_layer

namespace x11 {

void setWindowLayered(WindowHandle handle, bool layered) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (window) window->layered = layered && window->argbVisual;
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window) return;
    if (!window->layered) {
        x11::paintOpaque(handle, pixels, width, height, changes);
        return;
    }
    uint32_t a = constantAlpha;
    showFrame(window, pixels, width, height, a, changes, [a](uint32_t p) { return weightPremultiplied(p, a); });
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges changes) {
    showFrame(linux_layer::windowOf(handle), pixels, width, height, opaqueConversion, changes,
              [](uint32_t p) { return p | 0xFF000000u; });
}

}  // namespace x11

}  // namespace platform
