// Shows a message box the way the player shows its start-up errors, for the
// end-to-end test under Wine to compare the player's box with:
//   message_box_demo CAPTION LINE...
// The text is the lines given, each ended by a line feed.
#include <string>

#include "platform/platform.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string text;
    for (int i = 2; i < argc; i++) text += std::string(argv[i]) + "\n";
    platform::showMessageBox(text.c_str(), argv[1], platform::MessageBoxKind::Error);
    return 0;
}
