#include "app/player_keys.h"

#include "app/command_mailbox.h"
#include "app/commands.h"
#include "window/input.h"
#include "window/widgets.h"

int32_t playerWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_SPACE: requestPlayPause(); return 1;
        case VK_LEFT: onPreviousClicked(PreviousWidget, 0, 0); return 1;
        case VK_RIGHT: onNextClicked(NextWidget, 0, 0); return 1;
        case VK_UP: postCommand(commandMailbox, StepVolume, VolumeKeyStep); return 1;
        case VK_DOWN: postCommand(commandMailbox, StepVolume, -VolumeKeyStep); return 1;
        default: break;
        }
    }
    return inputWindowProc(window, message, wParam, lParam);
}
