// The record of a message box shown on Wayland, and the helpers its files
// share (linux_wayland_box_*.cpp); only they and linux_wayland_message_box.cpp
// include this header.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display_scale.h"
#include "platform/message_box_paint.h"
#include "xdg-shell-client-protocol.h"

namespace platform::linux_layer {

// A Wayland or xkbcommon object, released with its own call.
struct WaylandRelease {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
    void operator()(wl_compositor* compositor) const { wl_compositor_destroy(compositor); }
    void operator()(wl_shm* shm) const { wl_shm_destroy(shm); }
    void operator()(xdg_wm_base* wmBase) const { xdg_wm_base_destroy(wmBase); }
    void operator()(wl_seat* seat) const { wl_seat_destroy(seat); }
    void operator()(wl_output* output) const { wl_output_destroy(output); }
    void operator()(wl_pointer* pointer) const { wl_pointer_destroy(pointer); }
    void operator()(wl_keyboard* keyboard) const { wl_keyboard_destroy(keyboard); }
    void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
    void operator()(xdg_surface* surface) const { xdg_surface_destroy(surface); }
    void operator()(xdg_toplevel* toplevel) const { xdg_toplevel_destroy(toplevel); }
    void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
template <class T>
using Owned = std::unique_ptr<T, WaylandRelease>;

struct BoxOutput {
    Owned<wl_output> output;
    int32_t scale = 1;
    bool entered = false;  // the box's surface is on it
};

// The pixels the compositor reads: a shared memory file mapped here.
struct BoxBuffer {
    Owned<wl_buffer> buffer;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int32_t scale = 0;  // the scale it was made for
    bool busy = false;  // the compositor holds it until its release
    ~BoxBuffer();
};

struct WaylandBox {
    // Declared first, so released last.
    Owned<wl_display> display;
    Owned<wl_registry> registry;
    Owned<wl_compositor> compositor;
    Owned<wl_shm> shm;
    Owned<xdg_wm_base> wmBase;
    Owned<wl_seat> seat;
    std::vector<std::unique_ptr<BoxOutput>> outputs;
    Owned<xkb_context> xkb;
    Owned<xkb_keymap> keymap;
    Owned<xkb_state> keys;
    Owned<wl_pointer> pointer;
    Owned<wl_keyboard> keyboard;
    Owned<wl_surface> surface;
    Owned<xdg_surface> xdgSurface;
    Owned<xdg_toplevel> toplevel;
    std::unique_ptr<BoxBuffer> buffer;  // made at the first frame

    MessageBoxPicture picture;
    int32_t scale = 1;        // the buffer scale the box is drawn at
    bool configured = false;  // the compositor sent the first configure
    bool shown = false;       // a frame was committed
    bool redraw = false;      // something changed since the frame shown
    bool done = false;        // dismissed or closed
    int32_t pointerX = 0, pointerY = 0;  // in the box's pixels
    bool pointerIn = false;
    bool armed = false;       // the left button went down on OK
};

// linux_wayland_box_globals.cpp: binds what the compositor offers; false
// when it lacks the compositor, shared memory or the shell.
bool bindBoxGlobals(WaylandBox& box);
// The scale the box should be drawn at: the largest of the outputs it is on,
// or of all while it is on none yet; 1 to maxBoxScale.
inline constexpr int32_t maxBoxScale = maxDisplayScale;
int32_t wantedBoxScale(const WaylandBox& box);

// linux_wayland_box_input.cpp: the pointer and keyboard of the seat.
void listenToSeat(WaylandBox& box);

// linux_wayland_box_buffer.cpp: draws the picture and commits it, unless the
// compositor still holds the last buffer (then redraw stays set); false when
// no buffer could be made.
bool drawBox(WaylandBox& box);

}  // namespace platform::linux_layer
