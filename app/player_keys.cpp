#include "app/player_keys.h"

#include "app/handlers.h"
#include "window/widgets.h"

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

}  // namespace

void postHeldKey(HeldKeys& held) {
    if (held.count == 0 || commandWaits(commandMailbox)) return;
    const uintptr_t key = held.keys[held.first];
    held.first = (held.first + 1) % HeldKeyLimit;
    held.count--;
    act(key);
}

int32_t playerWindowProc(void* context, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PlayerInput& input = *static_cast<PlayerInput*>(context);
    HeldKeys& held = input.keys;
    if (message == WM_KEYDOWN && answered(wParam)) {
        // Behind a waiting command, or behind keys already held, it waits too.
        if (held.count > 0 || commandWaits(commandMailbox)) {
            if (held.count < HeldKeyLimit) {
                held.keys[(held.first + held.count) % HeldKeyLimit] = wParam;
                held.count++;
            }
        } else {
            act(wParam);
        }
        return 1;
    }
    return inputWindowProc(&input.pointer, window, message, wParam, lParam);
}
