/*
 * Settles which socket name counts and what a forced value means from the values handed in,
 * reading neither the environment nor the disk, so a test can drive each case.
 */
#include <cstring>

#include "platform/linux_display_choice.h"

namespace platform {

std::string waylandCompositorOf(const DisplayEnvironment& environment) {
    if (environment.waylandDisplay && *environment.waylandDisplay) return environment.waylandDisplay;
    return environment.defaultSocket ? "wayland-0" : "";
}

bool forcedDisplayBackend(const DisplayEnvironment& environment, DisplayChoice* choice) {
    const char* forced = environment.forced;
    if (!forced || !*forced) return false;
    if (std::strcmp(forced, "x11") == 0) {
        choice->backend = DisplayBackend::X11;
    } else if (std::strcmp(forced, "wayland") == 0) {
        choice->backend = DisplayBackend::Wayland;
        // May stay empty: a forced wayland is never asked whether it answers, so the backend
        // remains Wayland even then.
        choice->compositor = waylandCompositorOf(environment);
    } else {
        choice->backend = DisplayBackend::Unknown;
        choice->problem = std::string("QUORREL_DISPLAY is \"") + forced + "\", not x11 or wayland";
    }
    return true;
}

}  // namespace platform
