// The Wayland backend's connection: connecting to the compositor with a
// bounded wait for its first answers, the globals it offers (compositor,
// shm, xdg_wm_base, seat, outputs, and where offered xdg-decoration,
// viewporter, fractional-scale, idle-inhibit), and the end of the process
// when the compositor goes away.
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// How long the compositor may take to answer the first round trip.

void wmBasePing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

// The pong must carry the ping's own serial; a compositor may treat a client that leaves pings
// unanswered as hung.
const xdg_wm_base_listener wmBaseListener{wmBasePing};

// Binds at the lower of the two versions: asking for more than is offered is a protocol error, and
// going above `wanted` could bring events the listeners have no entry for. With 5 wanted, an
// offered 7 binds 5 and an offered 3 binds 3.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, offered < wanted ? offered : wanted));
}

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    Connection& c = connection();
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        c.wmBase = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(c.wmBase, &wmBaseListener, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c.seat) {
        // The first seat announced is kept; for a second one the condition above fails, no later
        // name matches, and it is left unbound.
        c.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        watchSeat(c.seat);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // The global's number goes along with the output because a removal later tells only that
        // number.
        addOutput(bind<wl_output>(registry, name, &wl_output_interface, version, 2), name);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        c.decorations = bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface,
                                                         version, 1);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        c.viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        c.fractionalScales = bind<wp_fractional_scale_manager_v1>(
            registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        c.activation = bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
        c.idleInhibit = bind<zwp_idle_inhibit_manager_v1>(registry, name, &zwp_idle_inhibit_manager_v1_interface,
                                                          version, 1);
    }
}

void globalRemove(void*, wl_registry*, uint32_t name) { removeOutput(name); }

const wl_registry_listener registryListener{global, globalRemove};


}  // namespace

// Sends a sync request and runs listeners until its callback fires. The compositor handles
// requests in order, so by then the events answering earlier requests have been delivered. Gives
// false when the time runs out or the connection fails.
bool roundtripWithin(wl_display* display, int milliseconds) {
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    static const wl_callback_listener syncListener{
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync, &syncListener, &done);
    const uint32_t deadline = tickCount() + static_cast<uint32_t>(milliseconds);
    while (!done) {
        if (wl_display_dispatch_pending(display) < 0) break;
        if (done) break;
        // The signed difference stays right when the tick count wraps: a deadline of 5 seen from
        // 0xFFFFFFFB leaves 10.
        const int32_t left = static_cast<int32_t>(deadline - tickCount());
        if (left <= 0) break;
        // A non-zero result means events are already queued; they have to be dispatched before the
        // socket may be read, so the loop starts over.
        if (wl_display_prepare_read(display) != 0) continue;
        // Requests sit in the client's own buffer until flushed; without this the poll could wait
        // for the answer to a sync that was never sent.
        wl_display_flush(display);
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        const int ready = poll(&fd, 1, left);
        if (ready > 0) {
            if (wl_display_read_events(display) < 0) break;
        } else {
            // A prepared read has to end in a read or a cancel, or other readers of the display
            // would be blocked. An interrupted poll goes round again with the time that is left.
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR) break;
        }
    }
    // The callback holds a pointer to `done` on this stack frame, so it has to go before the
    // return, or a late answer would write there.
    wl_callback_destroy(sync);
    return done;
}

Connection& connection() {
    static Connection state;
    return state;
}

// Does not return, and callers count on that. _Exit skips static destructors and atexit handlers,
// so none of them touches the dead connection.
void connectionLost() {
    std::fputs("quorrel: the connection to the Wayland compositor was lost\n", stderr);
    std::_Exit(1);
}

// Only one attempt is made per process: later calls give the first one's result, whatever socket
// they name.
bool connectTo(const std::string& socket) {
    Connection& c = connection();
    if (c.tried) return c.open;
    c.tried = true;
    c.display = wl_display_connect(socket.c_str());
    if (!c.display) {
        c.problem = "no Wayland compositor at " + socket;
        return false;
    }
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &registryListener, nullptr);
    // The first round trip brings the globals; the second what they tell
    // on binding (the outputs' scales, the seat's devices).
    if (!roundtripWithin(c.display, answerMilliseconds) || !roundtripWithin(c.display, answerMilliseconds)) {
        c.problem = "the Wayland compositor " + socket + " does not answer";
    } else if (!c.compositor || !c.shm || !c.wmBase) {
        c.problem = "the Wayland compositor " + socket + " offers no xdg-shell window";
    } else {
        c.open = true;
        const char* setting = std::getenv("QUORREL_SCALE");
        // getenv gives null for an unset variable, which a std::string must not be assigned from.
        c.scaleSetting = setting ? setting : "";
        return true;
    }
    // What was bound goes with the connection; the seat's keyboard state too.
    forgetKeyboard();
    wl_display_disconnect(c.display);
    // The message is taken out first because the reset below clears the whole record; `tried` is
    // then set again so that the failure stands.
    std::string problem = std::move(c.problem);
    c = Connection{};
    c.tried = true;
    c.problem = std::move(problem);
    return false;
}

}  // namespace platform::wayland
