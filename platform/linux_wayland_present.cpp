// Showing frames on the Wayland backend: each frame converted into a free
// wl_shm buffer of two (one the compositor may still hold is never written),
// enlarged by the surface's scale, and committed with the rectangle that
// changed since the last frame shown and a frame callback. No frame goes out
// before the last one's callback came: the compositor sends none for a
// window nobody sees. The input region follows the window's inside: the
// shape set, or the layered frame's pixels that are not wholly transparent.
#include <algorithm>
#include <cstring>

#include "platform/linux_frame_damage.h"
#include "platform/linux_wayland_pixels.h"
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// How the last frame was converted when it was opaque; a constant alpha
// otherwise.
constexpr uint32_t opaqueConversion = 0x100;

void frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* window = static_cast<Window*>(data);
    wl_callback_destroy(callback);
    if (window->frameCallback == callback) window->frameCallback = nullptr;
}

const wl_callback_listener frameListener{frameDone};

// The index of a buffer the compositor does not hold, for a frame of `rows`
// rows enlarged to width × height pixels; -1 when both are held or none can
// be made. A buffer made anew holds nothing of the frame yet.
int freeBuffer(Window& window, int32_t width, int32_t height, int32_t rows) {
    for (int i = 0; i < 2; i++) {
        ShmBuffer& buffer = window.buffers[i];
        if (buffer.busy) continue;
        if (buffer.buffer && buffer.width == width && buffer.height == height) return i;
        if (!makeShmBuffer(connection().shm, width, height, buffer)) return -1;
        window.bufferRows[i].stale = {0, rows};
        return i;
    }
    return -1;
}

// The window's inside as the frame shows it now: the layered frame's alpha
// (only the rows that changed are looked at again), the shape, or all.
const std::vector<uint8_t>& insideNow(Window& window, const uint32_t* pixels, int32_t width, int32_t height,
                                      bool layered, FrameRows changed) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!layered && window.shape.size() == count) return window.shape;
    if (layered && window.insideScratch.size() == count) {
        insideOfAlpha(pixels, width, changed, window.insideScratch.data());
    } else if (layered) {
        window.insideScratch.assign(count, 0);
        insideOfAlpha(pixels, width, {0, height}, window.insideScratch.data());
    } else {
        window.insideScratch.assign(count, 1);
    }
    return window.insideScratch;
}

void setInputRegionIfChanged(Window& window, const std::vector<uint8_t>& inside, int32_t width, int32_t height) {
    if (window.insideSet && inside == window.inside) return;
    applyInputRegion(window, inside, width, height);
}

// Keeps the frame as shown: only its changed rows when the last one is
// comparable.
void keepFrame(Window& window, const uint32_t* pixels, size_t count, bool comparable, FrameRows changed,
               int32_t width) {
    if (!comparable) {
        window.lastFrame.assign(pixels, pixels + count);
        return;
    }
    const size_t from = static_cast<size_t>(changed.top) * static_cast<size_t>(width);
    const size_t to = static_cast<size_t>(changed.bottom) * static_cast<size_t>(width);
    std::copy(pixels + from, pixels + to, window.lastFrame.begin() + static_cast<std::ptrdiff_t>(from));
}

// `layered`: with the frame's alpha weighted by `constantAlpha`; otherwise
// opaque inside the window's shape.
void showFrame(Window* window, const uint32_t* pixels, int32_t width, int32_t height, bool layered,
               uint8_t constantAlpha) {
    if (!window || !pixels || width <= 0 || height <= 0 || !window->configured || window->frameCallback) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    FrameConversion conversion;
    conversion.layered = layered;
    conversion.constantAlpha = constantAlpha;
    const bool shaped = window->shape.size() == count;
    if (shaped) conversion.inside = window->shape.data();
    const uint32_t conversionCode = layered ? constantAlpha : opaqueConversion;
    const bool comparable =
        window->lastFrameValid && window->lastConversion == conversionCode && window->lastFrame.size() == count;
    const FrameDamage damage = findFrameDamage(comparable ? window->lastFrame.data() : nullptr, pixels, width, height);
    if (damage.empty()) return;
    const int32_t e = window->scale.enlargement;
    const int index = freeBuffer(*window, width * e, height * e, height);
    if (index < 0) return;
    ShmBuffer* buffer = &window->buffers[index];
    const FrameRows changed{damage.top, damage.bottom};
    const FrameRows rows = writeRows(window->bufferRows, 2, static_cast<size_t>(index), changed);
    convertFrame(pixels, width, rows, conversion, e, buffer->pixels, static_cast<size_t>(buffer->width));
    setInputRegionIfChanged(*window, insideNow(*window, pixels, width, height, layered, changed), width, height);
    wl_surface_set_buffer_scale(window->surface, window->scale.bufferScale);
    wl_surface_attach(window->surface, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(window->surface, damage.left * e, damage.top * e, (damage.right - damage.left) * e,
                             (damage.bottom - damage.top) * e);
    window->frameCallback = wl_surface_frame(window->surface);
    wl_callback_add_listener(window->frameCallback, &frameListener, window);
    window->callbackSince = tickCount();
    wl_surface_commit(window->surface);
    buffer->busy = true;
    wl_display_flush(connection().display);
    keepFrame(*window, pixels, count, comparable, changed, width);
    window->lastFrameValid = true;
    window->lastConversion = conversionCode;
}

}  // namespace

void applyInputRegion(Window& window, const std::vector<uint8_t>& inside, int32_t width, int32_t height) {
    Connection& c = connection();
    wl_region* region = wl_compositor_create_region(c.compositor);
    for (const LogicalRect& r : inputRegionOf(inside.data(), width, height, window.scale))
        wl_region_add(region, r.x, r.y, r.width, r.height);
    wl_surface_set_input_region(window.surface, region);
    wl_region_destroy(region);
    window.inside = inside;
    window.insideSet = true;
}

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    Window* window = windowOf(handle);
    if (!window) return;
    if (inside && width == window->width && height == window->height)
        window->shape.assign(inside, inside + static_cast<size_t>(width) * static_cast<size_t>(height));
    else
        window->shape.clear();
    window->lastFrameValid = false;
}

void setWindowLayered(WindowHandle handle, bool layered) {
    if (Window* window = windowOf(handle)) window->layered = layered;
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges) {
    Window* window = windowOf(handle);
    if (window) showFrame(window, pixels, width, height, window->layered, constantAlpha);
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges) {
    showFrame(windowOf(handle), pixels, width, height, false, 255);
}

}  // namespace platform::wayland
