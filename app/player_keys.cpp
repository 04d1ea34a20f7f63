#include "app/player_keys.h"

#include "app/handlers.h"
#include "window/widgets.h"

namespace {

// The keys the player answers, each posting what its button posts. Space
// looks at the play state when it acts.
struct KeyAction {
    uintptr_t key;
    void (*act)(const PlayerInput& input);
};

constexpr KeyAction keyActions[] = {
    {VK_SPACE, [](const PlayerInput& input) { requestPlayPause(input.playState ? *input.playState : Stopped); }},
    {VK_LEFT, [](const PlayerInput&) { onPreviousClicked(PreviousWidget, 0, 0); }},
    {VK_RIGHT, [](const PlayerInput&) { onNextClicked(NextWidget, 0, 0); }},
    {VK_UP, [](const PlayerInput&) { postCommand(commandMailbox, StepVolume, VolumeKeyStep); }},
    {VK_DOWN, [](const PlayerInput&) { postCommand(commandMailbox, StepVolume, -VolumeKeyStep); }},
};

const KeyAction* actionOf(uintptr_t key) {
    for (const KeyAction& a : keyActions)
        if (a.key == key) return &a;
    return nullptr;
}

bool answered(uintptr_t key) { return actionOf(key) != nullptr; }

void act(const PlayerInput& input, uintptr_t key) {
    if (const KeyAction* a = actionOf(key)) a->act(input);
}

}  // namespace

void postHeldKey(PlayerInput& input) {
    HeldKeys& held = input.keys;
    if (held.count == 0 || commandWaits(commandMailbox)) return;
    const uintptr_t key = held.keys[held.first];
    held.first = (held.first + 1) % HeldKeyLimit;
    held.count--;
    act(input, key);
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
            act(input, wParam);
        }
        return 1;
    }
    return inputWindowProc(&input.pointer, window, message, wParam, lParam);
}
