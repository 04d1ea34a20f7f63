// Which display backend the Linux layer takes, from the environment:
// QUORREL_DISPLAY=x11 or wayland forces one; otherwise Wayland when
// WAYLAND_DISPLAY, or else a wayland-0 socket in XDG_RUNTIME_DIR, names a
// compositor that answers, and X11 when none does.
#pragma once

#include <string>

namespace platform {

enum class DisplayBackend { X11, Wayland, Unknown };

struct DisplayEnvironment {
    const char* forced = nullptr;          // QUORREL_DISPLAY; null or empty: not forced
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY; null or empty: not set
    bool defaultSocket = false;            // $XDG_RUNTIME_DIR/wayland-0 is a socket
};

struct DisplayChoice {
    DisplayBackend backend = DisplayBackend::X11;
    std::string compositor;  // Wayland: the socket to connect to; empty when none is named
    std::string problem;     // Unknown: why no backend was taken
};

// `answers` is asked only when nothing is forced, with the compositor's
// socket name; it says whether a compositor answers there (and may keep the
// connection it made).
template <typename Answers>
DisplayChoice chooseDisplayBackend(const DisplayEnvironment& environment, Answers answers);

// The socket a Wayland client connects to: WAYLAND_DISPLAY, else wayland-0
// when that socket is there; empty when neither.
std::string waylandCompositorOf(const DisplayEnvironment& environment);

// The choice when QUORREL_DISPLAY is set: false when it is not, or is empty.
bool forcedDisplayBackend(const DisplayEnvironment& environment, DisplayChoice* choice);

template <typename Answers>
DisplayChoice chooseDisplayBackend(const DisplayEnvironment& environment, Answers answers) {
    DisplayChoice choice;
    if (forcedDisplayBackend(environment, &choice)) return choice;
    choice.compositor = waylandCompositorOf(environment);
    choice.backend =
        !choice.compositor.empty() && answers(choice.compositor.c_str()) ? DisplayBackend::Wayland : DisplayBackend::X11;
    if (choice.backend == DisplayBackend::X11) choice.compositor.clear();
    return choice;
}

}  // namespace platform
