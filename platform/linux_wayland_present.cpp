// Showing frames on the Wayland backend: each frame converted into a free
// wl_shm buffer of two (one the compositor may still hold is never written),
// enlarged by the surface's scale, over what it changed and what that
// buffer missed (linux_wayland_frame_book.h), and committed with the
// changed rectangles as damage and a frame callback. No frame goes out
// before the last commit's callback came: the compositor sends none for a
// window nobody sees. A frame that changed nothing sends nothing; while
// nothing goes out, an empty commit every eight frame pauses asks for a
// callback all the same, so that a window hidden meanwhile is known to be.
#include "platform/frame_pause.h"
#include "platform/linux_wayland_pixels.h"
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// How the frames are converted when opaque; a constant alpha otherwise.
constexpr uint32_t opaqueConversion = 0x100;

// While nothing goes out, a callback is asked for this long after the last:
// a window hidden meanwhile counts as unseen four frame pauses later. Each
// such commit wakes the compositor, and its answer is read back: one every
// four frame pauses showed in a paused player's main thread
// (bench/wayland-vs-x11), one every eight hardly.
constexpr uint32_t askSeenAfterMilliseconds = 8 * framePauseMilliseconds;

void frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* window = static_cast<Window*>(data);
    wl_callback_destroy(callback);
    if (window->frameCallback == callback) window->frameCallback = nullptr;
}

const wl_callback_listener frameListener{frameDone};

// Asks for a frame callback with the next commit.
void askFrameCallback(Window& window) {
    window.frameCallback = wl_surface_frame(window.surface);
    wl_callback_add_listener(window.frameCallback, &frameListener, &window);
    window.callbackSince = tickCount();
}

// The index of a buffer the compositor does not hold, of width × height
// pixels; -1 when both are held or none can be made. A buffer made anew
// holds nothing of the frame yet.
int freeBuffer(Window& window, int32_t width, int32_t height) {
    for (int i = 0; i < 2; i++) {
        ShmBuffer& buffer = window.buffers[i];
        if (buffer.busy) continue;
        if (buffer.buffer && buffer.width == width && buffer.height == height) return i;
        if (!makeShmBuffer(connection().shm, width, height, buffer)) return -1;
        bufferMade(window.book, i);
        return i;
    }
    return -1;
}

// Nothing new to show: an empty commit with a frame callback, once the
// last callback was asked for a while ago and came.
void askWhetherSeen(Window& window) {
    if (!window.configured || window.frameCallback || tickCount() - window.callbackSince < askSeenAfterMilliseconds)
        return;
    askFrameCallback(window);
    wl_surface_commit(window.surface);
    wl_display_flush(connection().display);
}

// `layered`: with the frame's alpha weighted by `constantAlpha`; otherwise
// opaque inside the window's shape.
void showFrame(Window* window, const uint32_t* pixels, int32_t width, int32_t height, bool layered,
               uint8_t constantAlpha, FrameChanges changes) {
    if (!window) return;
    FrameBook& book = window->book;
    if (!pixels || width <= 0 || height <= 0) {
        book.valid = false;  // whatever follows is shown whole
        return;
    }
    takeFrame(book, width, height, layered ? constantAlpha : opaqueConversion, changes);
    if (!frameShowsNew(book)) {
        askWhetherSeen(*window);
        return;
    }
    const int32_t e = window->scale.enlargement;
    const int index = window->configured && !window->frameCallback ? freeBuffer(*window, width * e, height * e) : -1;
    if (index < 0) {
        frameHeldBack(book);
        return;
    }
    FrameConversion conversion;
    conversion.layered = layered;
    conversion.constantAlpha = constantAlpha;
    if (window->shape.size() == static_cast<size_t>(width) * static_cast<size_t>(height))
        conversion.inside = window->shape.data();
    ShmBuffer& buffer = window->buffers[index];
    writeFrame(book, index, window->write);
    for (const FrameRect& r : window->write.convert)
        convertFrame(pixels, width, r, conversion, e, buffer.pixels, static_cast<size_t>(buffer.width));
    updateInputRegion(*window, pixels, width, height, layered, window->write.damage);
    wl_surface_set_buffer_scale(window->surface, window->scale.bufferScale);
    wl_surface_attach(window->surface, buffer.buffer, 0, 0);
    for (const FrameRect& r : window->write.damage)
        wl_surface_damage_buffer(window->surface, r.left * e, r.top * e, (r.right - r.left) * e,
                                 (r.bottom - r.top) * e);
    askFrameCallback(*window);
    wl_surface_commit(window->surface);
    buffer.busy = true;
    wl_display_flush(connection().display);
}

}  // namespace

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    Window* window = windowOf(handle);
    if (!window) return;
    if (inside && width == window->width && height == window->height)
        window->shape.assign(inside, inside + static_cast<size_t>(width) * static_cast<size_t>(height));
    else
        window->shape.clear();
    window->book.valid = false;
    window->regionSet = InputRegionSet::None;
}

void setWindowLayered(WindowHandle handle, bool layered) {
    if (Window* window = windowOf(handle)) window->layered = layered;
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes) {
    Window* window = windowOf(handle);
    if (window) showFrame(window, pixels, width, height, window->layered, constantAlpha, changes);
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges changes) {
    showFrame(windowOf(handle), pixels, width, height, false, 255, changes);
}

}  // namespace platform::wayland
