// Which display backend the Linux layer runs on, chosen once from the
// environment (linux_display_choice.h): a Wayland compositor that answers
// keeps the connection the question made.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/linux_display_choice.h"
#include "platform/linux_display_driver.h"

namespace platform::linux_layer {

namespace {

bool defaultSocketPresent() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    return stat((std::string(runtime) + "/wayland-0").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

DisplayChoice chooseNow() {
    DisplayEnvironment environment;
    environment.forced = std::getenv("QUORREL_DISPLAY");
    environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.defaultSocket = defaultSocketPresent();
    return chooseDisplayBackend(environment, [](const char* socket) { return wayland::connectTo(socket); });
}

}  // namespace

const DisplayChoice& displayChoice() {
    static const DisplayChoice chosen = chooseNow();
    return chosen;
}

const DisplayDriver& displayDriver() {
    return displayChoice().backend == DisplayBackend::Wayland ? waylandDriver : x11Driver;
}

}  // namespace platform::linux_layer
