#include "app/player_keys.h"

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/test_player.h"

namespace {

class PlayerKeys : public ::testing::Test {
protected:
    void SetUp() override {
        resetPlayerGlobals();
        setWidgetHandlers();
    }
    void TearDown() override { resetPlayerGlobals(); }

    int32_t key(uintptr_t virtualKey) { return playerWindowProc(nullptr, WM_KEYDOWN, virtualKey, 0); }
};

TEST_F(PlayerKeys, PostWhatTheButtonsPost) {
    struct Case {
        uintptr_t key;
        PlayState state;
        Command posted;
        int32_t argument;                   // of a volume command
        int32_t playLatched, pauseLatched;  // -1: left as it was
    };
    const Case cases[] = {
        {VK_SPACE, Playing, Pause, 0, 0, 1},    {VK_SPACE, Paused, Play, 0, 1, 0},
        {VK_SPACE, Stopped, Play, 0, 1, 0},     {VK_LEFT, Playing, Previous, 0, -1, -1},
        {VK_RIGHT, Playing, Next, 0, -1, -1},   {VK_UP, Playing, StepVolume, 5, -1, -1},
        {VK_DOWN, Playing, StepVolume, -5, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " in state " << c.state);
        commandMailbox.playState = c.state;
        widgetTable[PlayWidget].latched = 7;
        widgetTable[PauseWidget].latched = 7;
        EXPECT_EQ(key(c.key), 1);
        int32_t argument = 0;
        EXPECT_EQ(takeCommand(commandMailbox, &argument), c.posted);
        EXPECT_EQ(argument, c.argument);
        EXPECT_EQ(widgetTable[PlayWidget].latched, c.playLatched == -1 ? 7 : c.playLatched);
        EXPECT_EQ(widgetTable[PauseWidget].latched, c.pauseLatched == -1 ? 7 : c.pauseLatched);
    }
}

TEST_F(PlayerKeys, OtherKeysAndMessagesGoOnToThePointerInputAndTheWindow) {
    // Escape and keys without a meaning post nothing and are left to the
    // window, which ends the process on Escape.
    for (uintptr_t other : {VK_ESCAPE, uintptr_t('A'), uintptr_t(0x0D)}) {
        EXPECT_EQ(key(other), 0) << other;
        EXPECT_EQ(takeCommand(commandMailbox), NoCommand) << other;
    }
    // A right-button press reaches the pointer input, which posts the credits.
    EXPECT_EQ(playerWindowProc(nullptr, WM_RBUTTONDOWN, 0, makePointParam(3, 4)), 1);
    EXPECT_EQ(takeCommand(commandMailbox), ShowCredits);
}

}  // namespace
