// Shows the Linux layer's own message box on the Wayland compositor
// WAYLAND_DISPLAY names, for the end-to-end test of that box:
//   wayland_message_box_demo error|info CAPTION LINE...
// The text is the lines given, each ended by a line feed. Ends with 0 once
// the box was shown and dismissed, 1 when no box could be shown.
#include <cstring>
#include <string>

#include "platform/linux_wayland_message_box.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool error = std::strcmp(argv[1], "error") == 0;
    std::string text;
    for (int i = 3; i < argc; i++) text += std::string(argv[i]) + "\n";
    const auto kind = error ? platform::MessageBoxKind::Error : platform::MessageBoxKind::Ok;
    return platform::linux_layer::showWaylandMessageBox(text.c_str(), argv[2], kind) ? 0 : 1;
}
