// The Wayland backend's records and the helpers its files share
// (linux_wayland_*.cpp only include this header): the connection with the
// globals it binds, the seat's pointer and keyboard, and the window.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fractional-scale-v1-client-protocol.h"
#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "platform/linux_display_driver.h"
#include "platform/linux_input_messages.h"
#include "platform/linux_key_repeat.h"
#include "platform/linux_surface_scale.h"
#include "platform/linux_wayland_frame_book.h"
#include "platform/linux_wayland_pixels.h"
#include "platform/platform.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

struct PictureResource;

namespace platform::wayland {

struct Output {
    wl_output* output = nullptr;
    uint32_t name = 0;       // the registry's name of the global
    int32_t scale = 1;       // wl_output.scale
    int32_t width = 0;       // the current mode, in output pixels
    int32_t height = 0;
};

// A wl_shm buffer the window draws into; `busy` from the commit that hands
// it to the compositor until its wl_buffer.release.
struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool busy = false;
};

struct Window;

// Which mask the surface's input region was set from last.
enum class InputRegionSet { None, Shape, Alpha };

struct Cursor {
    const PictureResource* picture = nullptr;
    ShmBuffer buffer;            // the picture enlarged, made when first shown at a scale
    int32_t enlargement = 0;     // of `buffer`; 0 before it is made
};

struct Connection {
    wl_display* display = nullptr;
    bool tried = false;   // connectTo was called
    bool open = false;
    std::string problem;  // why it is not open
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalScales = nullptr;
    zwp_idle_inhibit_manager_v1* idleInhibit = nullptr;
    xdg_activation_v1* activation = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    std::string scaleSetting;  // QUORREL_SCALE when the display was opened

    // The seat's devices and whose they are now.
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    Window* window = nullptr;  // the window made last (the player has one)
    uint32_t pointerSerial = 0;  // of the pointer's enter: cursors are set with it
    bool pointerInside = false;
    wl_fixed_t pointerX = 0;
    wl_fixed_t pointerY = 0;
    bool leftHeld = false;
    uint32_t pressSerial = 0;  // of the last button press: a window move is asked with it
    wl_surface* cursorSurface = nullptr;
    Cursor* cursor = nullptr;  // the one set last
    const Cursor* cursorShown = nullptr;
    int32_t cursorShownScale = 0;

    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    KeyRepeat repeat;

    bool screenSaverHeld = false;  // the player asked to keep the screen saver off
};

struct Window {
    WindowProc proc = nullptr;
    void* context = nullptr;  // for the procedure (windowContext)
    int32_t width = 0;        // the frame's size, in skin pixels
    int32_t height = 0;
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractionalScale = nullptr;
    zwp_idle_inhibitor_v1* inhibitor = nullptr;
    xdg_activation_token_v1* activationToken = nullptr;  // asked for by a Raise, until the compositor gives it
    std::vector<const Output*> entered;  // the outputs the surface is on
    int32_t preferredScale120 = 0;       // wp_fractional_scale_v1's, 0 before it is told
    SurfaceScale scale;                  // in use: buffers, input region, cursor
    bool shown = false;                  // showWindow was called
    bool configured = false;             // the first xdg_surface.configure came and was acknowledged
    bool activated = false;
    bool layered = false;
    std::vector<uint8_t> shape;          // setWindowShape's mask, width × height; empty: the whole window
    std::vector<uint8_t> alphaInside;    // where the layered frame's alpha is not 0, as of the last commit
    InputRegionSet regionSet = InputRegionSet::None;
    ShmBuffer buffers[2];
    FrameBook book;                      // what the buffers and the surface hold of the frames handed over
    FrameWrite write;                    // what the frame going out converts and damages (reused)
    wl_callback* frameCallback = nullptr;  // the last commit's, until it is done
    uint32_t callbackSince = 0;          // tickCount when it was asked for
    std::vector<InputEvent> events;      // what the listeners heard, for the next pump
};

Connection& connection();

inline Window* windowOf(WindowHandle handle) { return reinterpret_cast<Window*>(handle); }

// Ends the process with one line on stderr and status 1: the compositor went
// away (or ended the connection over a protocol error).
[[noreturn]] void connectionLost();

// How long the compositor is waited for where the layer needs its answer.
constexpr int answerMilliseconds = 1000;
// A round trip that waits at most `milliseconds` for the compositor; false
// when it did not answer by then or the connection failed.
bool roundtripWithin(wl_display* display, int milliseconds);

// Asks the compositor to bring the window forward (linux_wayland_activation.cpp).
void askToActivate(Window& window);
// Gives up a request to come forward still waiting for its token.
void dropActivation(Window& window);

// An output the registry offered, bound; and one it took away (its global's
// name; nothing when it is not an output).
void addOutput(wl_output* bound, uint32_t name);
void removeOutput(uint32_t name);

// A buffer of width × height pixels in shared memory; false when the system
// gives none.
bool makeShmBuffer(wl_shm* shm, int32_t width, int32_t height, ShmBuffer& buffer);
void freeShmBuffer(ShmBuffer& buffer);

// The seat's listeners (linux_wayland_seat.cpp, linux_wayland_pointer.cpp,
// linux_wayland_keyboard.cpp), each device's made as the seat offers it.
void watchSeat(wl_seat* seat);
void watchPointer(wl_pointer* pointer);
void watchKeyboard(wl_keyboard* keyboard);
// Lets go of the keymap and its state.
void forgetKeyboard();

// The clock of key repeats: monotonic milliseconds.
int64_t keyRepeatClock();
// Queues the held key's repeats that are due for the window.
void serviceKeyRepeat();

// Listens for the outputs the surface enters and leaves, and for the
// compositor's preferred fractional scale (linux_wayland_scale.cpp).
void watchSurfaceOutputs(Window& window);
void watchFractionalScale(Window& window);

// Chooses the window's scale again from the outputs it is on and the
// compositor's preferred scale; the next frame is drawn whole at it.
void updateWindowScale(Window& window);

// Sets the input region for the next commit of a width × height frame
// where it changed (linux_wayland_input_region.cpp): `layered`, from the
// frame's alpha, looked at again over `changed`; otherwise from the shape.
void updateInputRegion(Window& window, const uint32_t* pixels, int32_t width, int32_t height, bool layered,
                       const std::vector<FrameRect>& changed);

// Shows the cursor set last on the pointer, at the window's scale, when the
// pointer is over the window.
void showCursor();

// Holds the screen saver off while the window exists, as the player asked.
void applyIdleInhibit(Window& window);

// Keeps what a listener heard for the window's next pump; nothing without a
// window.
void queueEvent(Window* window, const InputEvent& event);

}  // namespace platform::wayland
