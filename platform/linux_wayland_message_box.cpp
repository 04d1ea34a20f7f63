// A message box on Wayland: a toplevel of its own, titled with the caption,
// its text, mark and OK button drawn by the layer (platform/message_box_*.cpp),
// on a connection made for it and closed when it goes.
#include "platform/linux_wayland_message_box.h"

#include "platform/linux_wayland_box.h"
#include "platform/message_box_text.h"

namespace platform::linux_layer {
namespace {

void configureSurface(void* data, xdg_surface* surface, uint32_t serial) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (!box.configured) box.redraw = true;  // the first frame may follow only now
    box.configured = true;
}
const xdg_surface_listener surfaceListener = {configureSurface};

// The box keeps its size whatever the compositor suggests.
void configureToplevel(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void closeToplevel(void* data, xdg_toplevel*) { static_cast<WaylandBox*>(data)->done = true; }
void configureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}  // versions the box does not bind
void capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener = {configureToplevel, closeToplevel, configureBounds, capabilities};

// The outputs the box is on set the scale it is drawn at.
void onOutput(void* data, wl_output* output, bool entered) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    for (const auto& known : box.outputs)
        if (known->output.get() == output) known->entered = entered;
    box.redraw = true;
}
void enterOutput(void* data, wl_surface*, wl_output* output) { onOutput(data, output, true); }
void leaveOutput(void* data, wl_surface*, wl_output* output) { onOutput(data, output, false); }
const wl_surface_listener outputsListener = {enterOutput, leaveOutput};

bool makeWindow(WaylandBox& box, const char* caption) {
    box.surface.reset(wl_compositor_create_surface(box.compositor.get()));
    if (!box.surface) return false;
    wl_surface_add_listener(box.surface.get(), &outputsListener, &box);
    box.xdgSurface.reset(xdg_wm_base_get_xdg_surface(box.wmBase.get(), box.surface.get()));
    if (!box.xdgSurface) return false;
    xdg_surface_add_listener(box.xdgSurface.get(), &surfaceListener, &box);
    box.toplevel.reset(xdg_surface_get_toplevel(box.xdgSurface.get()));
    if (!box.toplevel) return false;
    xdg_toplevel_add_listener(box.toplevel.get(), &toplevelListener, &box);
    xdg_toplevel_set_title(box.toplevel.get(), caption);
    xdg_toplevel_set_app_id(box.toplevel.get(), "quorrel");
    // One size only: tiling compositors float such a window.
    const MessageBoxLayout& layout = box.picture.layout;
    xdg_toplevel_set_min_size(box.toplevel.get(), layout.width, layout.height);
    xdg_toplevel_set_max_size(box.toplevel.get(), layout.width, layout.height);
    wl_surface_commit(box.surface.get());  // asks for the first configure
    return true;
}

}  // namespace

bool showWaylandMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    WaylandBox box;
    box.display.reset(wl_display_connect(nullptr));
    if (!box.display || !bindBoxGlobals(box)) return false;
    const char* title = caption ? caption : "";
    box.picture.lines = wrapMessageText(text, messageBoxColumns, messageBoxMaxLines);
    box.picture.caption = wrapMessageText(title, messageBoxColumns, 0).front();
    box.picture.error = kind == MessageBoxKind::Error;
    box.picture.layout = layoutMessageBox(box.picture.lines, box.picture.caption);
    if (!makeWindow(box, title)) return false;
    while (!box.done) {
        if (wl_display_dispatch(box.display.get()) < 0) return false;  // the compositor went away
        if (box.configured && box.redraw && !drawBox(box)) return false;
    }
    wl_display_flush(box.display.get());
    return box.shown;
}

}  // namespace platform::linux_layer
