// The Wayland backend's message pump and wait: what the listeners heard
// becomes window messages delivered to the window's procedure; the wait
// polls the compositor's socket (wl_display_prepare_read / read_events, so
// no other reader is cut short), the session bus, the wake signal and the
// next key repeat. The media controls' requests are served in the pump too.
#include <poll.h>
#include <time.h>

#include <cerrno>

#include "platform/frame_pause.h"
#include "platform/linux_media_controls.h"
#include "platform/linux_wake_signal.h"
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

void dispatchPending(wl_display* display) {
    if (wl_display_dispatch_pending(display) < 0) connectionLost();
}

// Reads what the compositor sent, waiting at most `timeout` milliseconds
// (-1: without a limit) for it or for one of `others`, then runs the
// listeners.
void readConnection(int timeout, const pollfd* others, nfds_t otherCount) {
    wl_display* display = connection().display;
    while (wl_display_prepare_read(display) != 0) dispatchPending(display);
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        connectionLost();
    }
    pollfd watched[4] = {{wl_display_get_fd(display), POLLIN, 0}};
    nfds_t count = 1;
    for (nfds_t i = 0; i < otherCount && count < 4; i++) watched[count++] = others[i];
    int ready = 0;
    while ((ready = poll(watched, count, timeout)) < 0 && errno == EINTR) {
    }
    if (ready > 0 && watched[0].revents != 0) {
        if (wl_display_read_events(display) < 0) connectionLost();
    } else {
        wl_display_cancel_read(display);
    }
    dispatchPending(display);
}

void deliverEvents(Window* window) {
    std::vector<InputEvent> events;
    events.swap(window->events);
    const WindowHandle handle = reinterpret_cast<WindowHandle>(window);
    for (const InputEvent& event : events) {
        // A procedure that destroyed the window gets nothing more.
        if (connection().window != window) return;
        TranslatedMessage m{};
        if (window->proc && messageOf(event, &m)) window->proc(handle, m.message, m.wParam, m.lParam);
    }
}

}  // namespace

int32_t sendMessage(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Window* window = windowOf(handle);
    if (!window || !window->proc) return 0;
    return window->proc(handle, message, wParam, lParam);
}

void pumpMessages(WindowHandle handle) {
    Window* window = windowOf(handle);
    if (!window || !connection().open) return;
    readConnection(0, nullptr, 0);
    serviceKeyRepeat();
    deliverEvents(window);
    serveMediaControls();
}

void waitForMessages(WindowHandle handle) {
    Window* window = windowOf(handle);
    if (!connection().open) return;
    wl_display* display = connection().display;
    dispatchPending(display);
    bool waiting = window && !window->events.empty();
    pollfd others[2];
    nfds_t count = 0;
    bool busWriting = false;
    const int bus = mediaControlsWaitFd(&waiting, &busWriting);
    if (bus >= 0) others[count++] = pollfd{bus, static_cast<short>(busWriting ? POLLIN | POLLOUT : POLLIN), 0};
    const int wake = linux_layer::wakeSignalFd();
    if (wake >= 0) others[count++] = pollfd{wake, POLLIN, 0};
    // Without a wake a posted command could wait for the next event: the
    // loop then looks again after a frame's pause.
    int64_t limit = wake >= 0 ? -1 : int64_t{framePauseMilliseconds};
    const int64_t repeat = millisecondsToKeyRepeat(connection().repeat, keyRepeatClock());
    if (repeat >= 0 && (limit < 0 || repeat < limit)) limit = repeat;
    readConnection(waiting ? 0 : static_cast<int>(limit), others, count);
    linux_layer::takeWakeSignal();
}

void sleepMilliseconds(uint32_t milliseconds) {
    timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

}  // namespace platform::wayland
