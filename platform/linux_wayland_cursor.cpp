// The Wayland backend's cursors: the program's own cursor pictures (res/),
// each in a wl_shm buffer enlarged by the window's scale, premultiplied as
// the compositor takes them, shown on a surface of their own with
// wl_pointer.set_cursor and the pointer's enter serial.
#include "platform/display_scale.h"
#include "platform/linux_wayland_window.h"
#include "platform/premultiplied.h"
#include "res/resources.h"

namespace platform::wayland {

namespace {

// The cursor's buffer at `enlargement`, made anew when the scale changed.
bool readyBuffer(Cursor& cursor, int32_t enlargement) {
    if (cursor.buffer.buffer && cursor.enlargement == enlargement) return true;
    const PictureResource& picture = *cursor.picture;
    if (!makeShmBuffer(connection().shm, picture.width * enlargement, picture.height * enlargement, cursor.buffer))
        return false;
    enlargePicture(picture.pixels, picture.width, picture.height, enlargement, cursor.buffer.pixels,
                   static_cast<size_t>(cursor.buffer.width) * sizeof(uint32_t));
    const size_t count = static_cast<size_t>(cursor.buffer.width) * static_cast<size_t>(cursor.buffer.height);
    for (size_t i = 0; i < count; i++) {
        const uint32_t p = cursor.buffer.pixels[i];
        cursor.buffer.pixels[i] = (p & 0xFF000000u) | (weightPremultiplied(p, p >> 24) & 0x00FFFFFFu);
    }
    cursor.enlargement = enlargement;
    return true;
}

}  // namespace

void showCursor() {
    Connection& c = connection();
    if (!c.pointer || !c.pointerInside || !c.cursor || !c.window) return;
    const SurfaceScale& scale = c.window->scale;
    if (c.cursorShown == c.cursor && c.cursorShownScale == scale.enlargement) return;
    if (!readyBuffer(*c.cursor, scale.enlargement)) return;
    if (!c.cursorSurface) c.cursorSurface = wl_compositor_create_surface(c.compositor);
    // The cursor's buffer pixels per logical pixel, as the window's.
    const int32_t bufferScale = scale.enlargement % scale.bufferPerLogical == 0 ? scale.bufferPerLogical : 1;
    const PictureResource& picture = *c.cursor->picture;
    wl_surface_set_buffer_scale(c.cursorSurface, bufferScale);
    wl_surface_attach(c.cursorSurface, c.cursor->buffer.buffer, 0, 0);
    wl_surface_damage_buffer(c.cursorSurface, 0, 0, c.cursor->buffer.width, c.cursor->buffer.height);
    wl_surface_commit(c.cursorSurface);
    wl_pointer_set_cursor(c.pointer, c.pointerSerial, c.cursorSurface, picture.hotX * scale.enlargement / bufferScale,
                          picture.hotY * scale.enlargement / bufferScale);
    wl_display_flush(c.display);
    c.cursorShown = c.cursor;
    c.cursorShownScale = scale.enlargement;
}

CursorHandle loadCursor(int resourceId) {
    const PictureResource* picture = nullptr;
    if (findPictureResources(resourceId, &picture) == 0 || !picture->pixels || !connection().open) return nullptr;
    auto* cursor = new Cursor;
    cursor->picture = picture;
    return reinterpret_cast<CursorHandle>(cursor);
}

void setCursor(CursorHandle handle) {
    if (!handle) return;
    connection().cursor = reinterpret_cast<Cursor*>(handle);
    showCursor();
}

}  // namespace platform::wayland
