#include "app/player_keys.h"

#include "app/command_mailbox.h"
#include "app/commands.h"
#include "window/input.h"
#include "window/widgets.h"

HeldKeys heldKeys;

namespace {

bool answered(uintptr_t key) {
    return key == VK_SPACE || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// Posts what the key's button posts. Space looks at the play state now.
void act(uintptr_t key) {
    switch (key) {
    case VK_SPACE: requestPlayPause(); break;
    case VK_LEFT: onPreviousClicked(PreviousWidget, 0, 0); break;
    case VK_RIGHT: onNextClicked(NextWidget, 0, 0); break;
    case VK_UP: postCommand(commandMailbox, StepVolume, VolumeKeyStep); break;
    case VK_DOWN: postCommand(commandMailbox, StepVolume, -VolumeKeyStep); break;
    default: break;
    }
}

bool commandWaits() { return commandMailbox.pending.load() != 0; }

}  // namespace

void postHeldKey() {
    if (heldKeys.count == 0 || commandWaits()) return;
    const uintptr_t key = heldKeys.keys[heldKeys.first];
    heldKeys.first = (heldKeys.first + 1) % HeldKeyLimit;
    heldKeys.count--;
    act(key);
}

int32_t playerWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_KEYDOWN && answered(wParam)) {
        // Behind a waiting command, or behind keys already held, it waits too.
        if (heldKeys.count > 0 || commandWaits()) {
            if (heldKeys.count < HeldKeyLimit) {
                heldKeys.keys[(heldKeys.first + heldKeys.count) % HeldKeyLimit] = wParam;
                heldKeys.count++;
            }
        } else {
            act(wParam);
        }
        return 1;
    }
    return inputWindowProc(window, message, wParam, lParam);
}
