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
    {VK_LEFT | ShiftedKey, [](const PlayerInput&) { postCommand(commandMailbox, Seek, -SeekKeyStep); }},
    {VK_RIGHT | ShiftedKey, [](const PlayerInput&) { postCommand(commandMailbox, Seek, SeekKeyStep); }},
};

const KeyAction* actionOf(uintptr_t key) {
    for (const KeyAction& a : keyActions)
        if (a.key == key) return &a;
    return nullptr;
}

bool answered(uintptr_t key) { return actionOf(key) != nullptr; }

// The key a key-down stands for: with Shift, its shifted action where it has
// one, else the key alone.
uintptr_t keyOf(uintptr_t virtualKey, intptr_t keyData) {
    const uintptr_t shifted = virtualKey | ShiftedKey;
    return (keyData & KeyShift) && answered(shifted) ? shifted : virtualKey;
}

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
    const uintptr_t key = message == WM_KEYDOWN ? keyOf(wParam, lParam) : 0;
    if (message == WM_KEYDOWN && answered(key)) {
        // Behind a waiting command, or behind keys already held, it waits too.
        if (held.count > 0 || commandWaits(commandMailbox)) {
            if (held.count < HeldKeyLimit) {
                held.keys[(held.first + held.count) % HeldKeyLimit] = key;
                held.count++;
            }
        } else {
            act(input, key);
        }
        return 1;
    }
    return inputWindowProc(&input.pointer, window, message, wParam, lParam);
}
