#include "app/player_keys.h"

#include "app/command_mailbox.h"
#include "app/commands.h"
#include "window/input.h"
#include "window/widgets.h"

HeldKeys heldKeys;

namespace {

// The keys the player answers, each posting what its button posts. Space
// looks at the play state when it acts.
struct KeyAction {
    uintptr_t key;
    void (*act)();
};

constexpr KeyAction keyActions[] = {
    {VK_SPACE, [] { requestPlayPause(); }},
    {VK_LEFT, [] { onPreviousClicked(PreviousWidget, 0, 0); }},
    {VK_RIGHT, [] { onNextClicked(NextWidget, 0, 0); }},
    {VK_UP, [] { postCommand(commandMailbox, StepVolume, VolumeKeyStep); }},
    {VK_DOWN, [] { postCommand(commandMailbox, StepVolume, -VolumeKeyStep); }},
};

const KeyAction* actionOf(uintptr_t key) {
    for (const KeyAction& a : keyActions)
        if (a.key == key) return &a;
    return nullptr;
}

bool answered(uintptr_t key) { return actionOf(key) != nullptr; }

void act(uintptr_t key) {
    if (const KeyAction* a = actionOf(key)) a->act();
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
