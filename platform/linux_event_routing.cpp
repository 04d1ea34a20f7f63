// Event routing: SDL events of the window become window messages delivered to
// its procedure; events of other windows wait in the queue for them. The
// pump also serves the media controls' requests. While the window cannot be
// seen the frame loop waits here for any of these, or for a wake.
#include <SDL.h>
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cmath>
#include <vector>

#include "platform/frame_pause.h"
#include "platform/linux_media_controls.h"
#include "platform/linux_sdl_messages.h"
#include "platform/linux_wake_signal.h"
#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"

namespace platform {

namespace {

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

// Pumps between two looks at the compositing manager where the server does
// not tell of it: about a third of a second at the player's 33 frames a second.
constexpr int32_t compositorWatchPumps = 10;

// SDL's look at its X connection costs several system calls even when
// nothing came, so the pump lets SDL look only when the connection has
// something to read, and at least every this many pumps (about a second;
// SDL keeps the screen saver away from there).
constexpr int32_t fullPumpEvery = 30;
// After anything arrived, SDL looks at every pump for this many pumps (about
// half a second): it reports a change of focus only some time after the
// server's event, from a later pump.
constexpr int32_t busyPumpCount = 15;

// What the frame loop's last sleep saw of the X connections: the sleep waits
// on them, so the pump after it need not look again.
enum class SleepSaw { Nothing, Quiet, Readable };

struct SleepWatch {
    Display* display = nullptr;  // SDL's connection, noted by the last pump
    SleepSaw saw = SleepSaw::Nothing;
    Display* own = nullptr;      // the layer's own connection, noted likewise
    SleepSaw ownSaw = SleepSaw::Nothing;
};

SleepWatch sleepWatch;

SleepSaw takeSaw(SleepSaw& saw) {
    const SleepSaw taken = saw;
    saw = SleepSaw::Nothing;
    return taken;
}

// Whether an event on the layer's own connection is other than a shared
// put's completion, which the presenter of the window (`argument`) waits for
// and takes itself.
Bool isNotPutCompletion(Display*, XEvent* event, XPointer argument) {
    const int completion = reinterpret_cast<const PlatformWindow*>(argument)->presenter.completionType;
    return completion == 0 || event->type != completion;
}

// Reads what came on the layer's own connection: a change of the compositing
// manager's selection (XFixes) and the window's visibility (the server's
// note that it is wholly covered, or not). Returns whether a compositing
// manager may have started or stopped since the last pump. Where the server
// has the XFixes extension it tells of every change of the selection's
// owner, read only when the sleep saw something come there; elsewhere the
// answer is yes every few pumps, and the caller asks the server. The
// completions of shared puts stay queued for the presenter.
bool readOwnConnection(PlatformWindow* window) {
    const SleepSaw saw = takeSaw(sleepWatch.ownSaw);
    Display* own = linux_layer::ownDisplay();
    sleepWatch.own = own;
    const int eventType = linux_layer::compositorEventType();
    bool changed = false;
    if (own) {
        if (saw != SleepSaw::Quiet) XEventsQueued(own, QueuedAfterReading);
        // Searching reads the connection again when the queue holds no such
        // event, so the queue is searched only when it holds something.
        XEvent event;
        const XPointer of = reinterpret_cast<XPointer>(window);
        while (QLength(own) > 0 && XCheckIfEvent(own, &event, isNotPutCompletion, of)) {
            if (eventType != 0 && event.type == eventType) changed = true;
            if (event.type == VisibilityNotify && event.xvisibility.window == window->xid)
                window->obscured = event.xvisibility.state == VisibilityFullyObscured;
        }
    }
    if (own && eventType != 0) return changed;
    if (++window->pumpsSinceWatch < compositorWatchPumps) return false;
    window->pumpsSinceWatch = 0;
    return true;
}

// Whether SDL's connection has events queued or bytes to read; true when
// that cannot be told. Xlib's own calls for this (XPending, XEventsQueued)
// try a read each; the queue's length and what the last sleep saw (else one
// poll of the socket) do not. What SDL sends, it flushes itself.
bool xEventsWaiting(PlatformWindow* window) {
    Display* display = window->sdlDisplay;
    sleepWatch.display = display;
    const SleepSaw saw = takeSaw(sleepWatch.saw);
    if (!display) return true;
    if (QLength(display) > 0) return true;
    if (saw != SleepSaw::Nothing) return saw == SleepSaw::Readable;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, 0) != 0;
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Lets SDL read its connection when something may have come.
void pumpSdl(PlatformWindow* window) {
    const bool waiting = xEventsWaiting(window);
    if (!waiting && window->busyPumps == 0 && ++window->quietPumps < fullPumpEvery) return;
    if (waiting) window->busyPumps = busyPumpCount;
    else if (window->busyPumps > 0) window->busyPumps--;
    window->quietPumps = 0;
    SDL_PumpEvents();
}

}  // namespace

namespace linux_layer {

void sleepWatchingEvents(uint32_t milliseconds) {
    const double deadline = monotonicSeconds() + milliseconds / 1000.0;
    pollfd connections[2];
    nfds_t count = 0;
    for (Display* display : {sleepWatch.display, sleepWatch.own})
        if (display) connections[count++] = pollfd{ConnectionNumber(display), POLLIN, 0};
    if (count == 0) {
        SDL_Delay(milliseconds);
        return;
    }
    // Waits on the connections; when something comes, notes it for the next
    // pump and sleeps out the rest.
    SleepSaw saw = SleepSaw::Quiet;
    for (;;) {
        const double left = deadline - monotonicSeconds();
        if (left <= 0) break;
        const int ready = poll(connections, count, static_cast<int>(std::ceil(left * 1000.0)));
        if (ready > 0) {
            saw = SleepSaw::Readable;
            break;
        }
        if (ready == 0) break;
        if (errno != EINTR) {
            saw = SleepSaw::Nothing;
            break;
        }
    }
    const auto sawOn = [&](Display* display) {
        if (!display) return SleepSaw::Nothing;
        if (saw != SleepSaw::Readable) return saw;
        for (nfds_t i = 0; i < count; i++)
            if (connections[i].fd == ConnectionNumber(display))
                return connections[i].revents != 0 ? SleepSaw::Readable : SleepSaw::Quiet;
        return SleepSaw::Nothing;
    };
    sleepWatch.saw = sawOn(sleepWatch.display);
    sleepWatch.ownSaw = sawOn(sleepWatch.own);
    if (saw == SleepSaw::Readable) {
        const double left = deadline - monotonicSeconds();
        if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
}

void dispatch(PlatformWindow* window, const SDL_Event& event) {
    // The server does not keep what the window showed: a window shown again
    // gets the next frame whole.
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
         event.window.event == SDL_WINDOWEVENT_RESTORED))
        window->presenter.shownValid = false;
    TranslatedMessage m;
    if (!translateEvent(event, &m, displayScale())) return;
    if (m.message == WM_LBUTTONDOWN) {
        // The window move anchors at the press, so a drag moves the window by
        // the whole distance the pointer travelled from there. The press's
        // own position counts, not the pointer's when the press is handled:
        // the pointer may have moved on meanwhile.
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
        window->pressKnown = true;
        window->pressX = windowX + event.button.x;
        window->pressY = windowY + event.button.y;
    }
    if (window->proc) window->proc(reinterpret_cast<WindowHandle>(window), m.message, m.wParam, m.lParam);
}

}  // namespace linux_layer

namespace x11 {

int32_t sendMessage(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window || !window->proc) return 0;
    return window->proc(handle, message, wParam, lParam);
}

void waitForMessages(WindowHandle handle) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    // A shared put's completion is taken now, so that what stays queued on
    // the own connection is only what the next pump reads.
    if (window) linux_layer::settlePresenter(window);
    pollfd watched[4];
    nfds_t count = 0;
    bool waiting = false;
    for (Display* display : {window ? window->sdlDisplay : nullptr, linux_layer::ownDisplay()}) {
        if (!display) continue;
        XFlush(display);
        if (QLength(display) > 0) waiting = true;
        watched[count++] = pollfd{ConnectionNumber(display), POLLIN, 0};
    }
    bool busWriting = false;
    const int bus = mediaControlsWaitFd(&waiting, &busWriting);
    if (bus >= 0) watched[count++] = pollfd{bus, static_cast<short>(busWriting ? POLLIN | POLLOUT : POLLIN), 0};
    const int wake = linux_layer::wakeSignalFd();
    if (wake >= 0) watched[count++] = pollfd{wake, POLLIN, 0};
    // Without a wake a posted command could wait for the next event: the
    // loop then looks again after a frame's pause.
    const int limit = wake >= 0 ? -1 : int(framePauseMilliseconds);
    if (!waiting)
        while (poll(watched, count, limit) < 0 && errno == EINTR) {
        }
    linux_layer::takeWakeSignal();
    // The pump looks at the connections itself.
    sleepWatch.saw = SleepSaw::Nothing;
    sleepWatch.ownSaw = SleepSaw::Nothing;
}

void pumpMessages(WindowHandle handle) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window) return;
    // A compositing manager that started or stopped changes whether the
    // window can show per-pixel alpha: the window hears of it as a display
    // change, and is made anew on the other path. The server is asked only
    // when the owner may have changed, as asking costs a round trip.
    if (readOwnConnection(window)) {
        if (linux_layer::compositorRunning() != window->compositor) {
            window->compositor = !window->compositor;
            if (window->proc) window->proc(handle, WM_DISPLAYCHANGE, 0, 0);
        }
    }
    // At most one look at the X connection, then the queue is emptied
    // without looking again (SDL_PollEvent would look once per event).
    pumpSdl(window);
    // Events of another existing window stay queued for it: they are taken
    // out and put back after. Events of a window destroyed meanwhile are
    // dropped; events of no window belong to this one.
    std::vector<SDL_Event> others;
    SDL_Event event;
    Uint32 own = SDL_GetWindowID(window->sdl);
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Uint32 id = eventWindowId(event);
        if (id == 0 || id == own) linux_layer::dispatch(window, event);
        else if (SDL_GetWindowFromID(id)) others.push_back(event);
    }
    for (SDL_Event& e : others) SDL_PushEvent(&e);
    // Requests from the desktop's media controls are handled here too, on
    // the frame loop's thread, like window messages.
    serveMediaControls();
}

}  // namespace x11

void wakeMessageWait() { linux_layer::raiseWakeSignal(); }

}  // namespace platform
