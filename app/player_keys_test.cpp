#include "app/player_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/handlers.h"
#include "testkit/test_player.h"

namespace {

class PlayerKeys : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakesAndSharedState();
        setWidgetHandlers();
        input.playState = &playState;
    }
    void TearDown() override { resetFakesAndSharedState(); }

    int32_t key(uintptr_t virtualKey, intptr_t keyData = 0) {
        return playerWindowProc(&input, nullptr, WM_KEYDOWN, virtualKey, keyData);
    }

    PlayState playState = Playing;  // the player's, which Space reads
    PlayerInput input;
};

TEST_F(PlayerKeys, PostWhatTheButtonsPost) {
    struct Case {
        uintptr_t key;
        PlayState state;
        Command posted;
        int32_t argument;                   // of a volume command
        Latch play, pause;
    };
    const Case cases[] = {
        {VK_SPACE, Playing, Pause, 0, Latch::Off, Latch::On},
        {VK_SPACE, Paused, Play, 0, Latch::On, Latch::Off},
        {VK_SPACE, Stopped, Play, 0, Latch::On, Latch::Off},
        {VK_LEFT, Playing, Previous, 0, Latch::Kept, Latch::Kept},
        {VK_RIGHT, Playing, Next, 0, Latch::Kept, Latch::Kept},
        {VK_UP, Playing, StepVolume, 5, Latch::Kept, Latch::Kept},
        {VK_DOWN, Playing, StepVolume, -5, Latch::Kept, Latch::Kept},
    };
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " in state " << c.state << ", latched before "
                                            << before);
            playState = c.state;
            widgetTable[PlayWidget].latched = before;
            widgetTable[PauseWidget].latched = before;
            EXPECT_EQ(key(c.key), 1);
            int32_t argument = 0;
            EXPECT_EQ(takeCommand(commandMailbox, &argument), c.posted);
            EXPECT_EQ(argument, c.argument);
            EXPECT_EQ(widgetTable[PlayWidget].latched, latchedAfter(c.play, before));
            EXPECT_EQ(widgetTable[PauseWidget].latched, latchedAfter(c.pause, before));
        }
    }
}

// Shift with Left or Right seeks 5 s; with the other keys it changes nothing.
TEST_F(PlayerKeys, ShiftWithTheArrowsSeeks) {
    const struct {
        uintptr_t key;
        Command posted;
        int32_t argument;
    } cases[] = {
        {VK_LEFT, Seek, -5}, {VK_RIGHT, Seek, 5}, {VK_UP, StepVolume, 5}, {VK_SPACE, Pause, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key(c.key, KeyShift), 1);
        int32_t argument = 0;
        EXPECT_EQ(takeCommand(commandMailbox, &argument), c.posted);
        EXPECT_EQ(argument, c.argument);
    }
    EXPECT_EQ(key(VK_ESCAPE, KeyShift), 0);
    EXPECT_EQ(takeCommand(commandMailbox), NoCommand);
}

// A key held back behind a waiting command keeps whether Shift was down when
// it was pressed.
TEST_F(PlayerKeys, AHeldKeyKeepsItsShift) {
    postCommand(commandMailbox, Stop);
    EXPECT_EQ(key(VK_RIGHT, KeyShift), 1);
    EXPECT_EQ(key(VK_RIGHT), 1);
    std::vector<Command> performed;
    for (int frame = 0; frame < 4; frame++) {
        postHeldKey(input);
        const Command code = takeCommand(commandMailbox);
        if (code != NoCommand) performed.push_back(code);
    }
    EXPECT_EQ(performed, (std::vector<Command>{Stop, Seek, Next}));
}

TEST_F(PlayerKeys, OtherKeysAndMessagesGoOnToThePointerInputAndTheWindow) {
    // Escape and keys without a meaning post nothing and are left to the
    // window, which ends the process on Escape.
    for (uintptr_t other : {VK_ESCAPE, uintptr_t('A'), uintptr_t(0x0D)}) {
        EXPECT_EQ(key(other), 0) << other;
        EXPECT_EQ(takeCommand(commandMailbox), NoCommand) << other;
    }
    // A right-button press reaches the pointer input, which posts the credits.
    EXPECT_EQ(playerWindowProc(&input, nullptr, WM_RBUTTONDOWN, 0, makePointParam(3, 4)), 1);
    EXPECT_EQ(takeCommand(commandMailbox), ShowCredits);
}

TEST_F(PlayerKeys, KeysWithinOneFrameActOneFrameEachInOrder) {
    // Keys that come within one pump each act, in the order pressed, each
    // on the state the ones before left.
    struct Case {
        const char* what;
        std::vector<uintptr_t> keys;    // pressed within one pump
        std::vector<Command> performed;  // by the frames that follow
        std::vector<int32_t> arguments;  // of the volume commands, in order
    };
    const Case cases[] = {
        {"Down twice", {VK_DOWN, VK_DOWN}, {StepVolume, StepVolume}, {-5, -5}},
        {"Up, Down, Up", {VK_UP, VK_DOWN, VK_UP}, {StepVolume, StepVolume, StepVolume}, {5, -5, 5}},
        {"Right twice, then Left", {VK_RIGHT, VK_RIGHT, VK_LEFT}, {Next, Next, Previous}, {}},
        // Space decides between play and pause when it acts, not when pressed.
        {"Space twice", {VK_SPACE, VK_SPACE}, {Pause, Play}, {}},
        {"one key", {VK_DOWN}, {StepVolume}, {-5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFakesAndSharedState();
        setWidgetHandlers();
        input = PlayerInput{};
        input.playState = &playState;
        playState = Playing;
        for (uintptr_t k : c.keys) EXPECT_EQ(key(k), 1);
        std::vector<Command> performed;
        std::vector<int32_t> arguments;
        for (int frame = 0; frame < 6; frame++) {
            postHeldKey(input);
            int32_t argument = 0;
            const Command code = takeCommand(commandMailbox, &argument);
            if (code == NoCommand) continue;
            performed.push_back(code);
            if (code == StepVolume) arguments.push_back(argument);
            if (code == Pause) playState = Paused;
            if (code == Play) playState = Playing;
        }
        EXPECT_EQ(performed, c.performed);
        EXPECT_EQ(arguments, c.arguments);
    }
}

TEST_F(PlayerKeys, HeldKeysWaitBehindOtherCommandsAndAreBounded) {
    // The end of a tune posted Next before the key came: Next acts first.
    postCommand(commandMailbox, Next);
    EXPECT_EQ(key(VK_DOWN), 1);
    postHeldKey(input);
    EXPECT_EQ(takeCommand(commandMailbox), Next);
    postHeldKey(input);
    int32_t argument = 0;
    EXPECT_EQ(takeCommand(commandMailbox, &argument), StepVolume);
    EXPECT_EQ(argument, -5);
    postHeldKey(input);
    EXPECT_EQ(takeCommand(commandMailbox), NoCommand);

    // A key held down floods the queue: the keys beyond its room are dropped,
    // and the rest still act one frame each.
    for (int i = 0; i < 1000; i++) key(VK_UP);
    int32_t taken = 0;
    for (int frame = 0; frame < 1000; frame++) {
        postHeldKey(input);
        if (takeCommand(commandMailbox) == StepVolume) taken++;
    }
    EXPECT_EQ(taken, 1 + HeldKeyLimit);
}

}  // namespace
