/*
 * Calls the handlers directly and checks the two globals they write: the latches in widgetTable
 * and the command waiting in commandMailbox. No frame loop runs, so a posted command stays there
 * until the test takes it back with takeCommand.
 */
#include "app/handlers.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/command_mailbox.h"
#include "testkit/test_picture.h"
#include "testkit/test_player.h"

namespace {

class Handlers : public ::testing::Test {
protected:
    // The widget table and the mailbox outlive a test, so they are reset on both sides of each
    // one.
    void SetUp() override { resetFakesAndSharedState(); }
    void TearDown() override { resetFakesAndSharedState(); }
};

TEST_F(Handlers, HandlersPostTheirCodesAndLatchPlayAndPause) {
    struct Case {
        WidgetHandler handler;
        Command posted;
        Latch play, pause;
    };
    const Case cases[] = {
        {onPlayClicked, Play, Latch::On, Latch::Off},       {onPauseClicked, Pause, Latch::Off, Latch::On},
        {onPreviousClicked, Previous, Latch::Kept, Latch::Kept}, {onNextClicked, Next, Latch::Kept, Latch::Kept},
        {onStopClicked, Stop, Latch::Off, Latch::Off},      {onMinimizeClicked, Minimize, Latch::Kept, Latch::Kept},
        {onCloseClicked, Quit, Latch::Kept, Latch::Kept},
    };
    for (const Case& c : cases) {
        // Both starting states are needed: from unlatched alone, a handler that keeps the latch
        // looks the same as one that turns it off.
        for (bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << "posting " << c.posted << ", latched before " << before);
            widgetTable[PlayWidget].latched = before;
            widgetTable[PauseWidget].latched = before;
            EXPECT_EQ(c.handler(0, 3, 4), HandledResult);
            // Taking the command also empties the mailbox for the next case.
            EXPECT_EQ(takeCommand(commandMailbox), c.posted);
            EXPECT_EQ(widgetTable[PlayWidget].latched, latchedAfter(c.play, before));
            EXPECT_EQ(widgetTable[PauseWidget].latched, latchedAfter(c.pause, before));
        }
    }
}

TEST_F(Handlers, VolumeBarPostsItsShareOfTheSpriteWidth) {
    TestPicture sprite(80, 4, 0);
    widgetTable[VolumeWidget].sprite = &sprite.image;
    // The share is rounded down: 79 * 100 / 80 is 98.75 and gives 98, and 1 * 100 / 80 is 1.25 and
    // gives 1.
    for (const auto& [x, volume] : {std::pair{0, 0}, {40, 50}, {79, 98}, {1, 1}}) {
        onVolumeChanged(VolumeWidget, x, 2);
        int32_t argument = -1;
        EXPECT_EQ(takeCommand(commandMailbox, &argument), SetVolume);
        EXPECT_EQ(argument, volume) << x;
    }
    // Without a sprite there is no width to divide by: nothing is posted.
    widgetTable[VolumeWidget].sprite = nullptr;
    // The loop took every command it caused, so NoCommand afterwards shows that this call posted
    // nothing.
    onVolumeChanged(VolumeWidget, 10, 2);
    EXPECT_EQ(takeCommand(commandMailbox), NoCommand);
}

TEST_F(Handlers, PlayPauseRequestPausesWhilePlayingAndPlaysOtherwise) {
    struct Case {
        PlayState state;
        Command posted;
        int32_t playLatched, pauseLatched;
    };
    // Each case starts from the latches the one before left: Paused follows a latched pause
    // button, so it also shows that playing releases it.
    const Case cases[] = {{Playing, Pause, 0, 1}, {Paused, Play, 1, 0}, {Stopped, Play, 1, 0}};
    for (const Case& c : cases) {
        requestPlayPause(c.state);
        EXPECT_EQ(takeCommand(commandMailbox), c.posted) << c.state;
        EXPECT_EQ(widgetTable[PlayWidget].latched, c.playLatched) << c.state;
        EXPECT_EQ(widgetTable[PauseWidget].latched, c.pauseLatched) << c.state;
    }
}

TEST_F(Handlers, SetWidgetHandlersAssignsEachWidgetItsHandler) {
    setWidgetHandlers();
    // Written out again instead of read from the code under test, so that two swapped handlers
    // show as a mismatch at their index.
    const WidgetHandler expected[widgetCount] = {onPlayClicked, onPauseClicked, onPreviousClicked, onNextClicked,
                                                 onStopClicked, onMinimizeClicked, onCloseClicked, onVolumeChanged};
    for (int32_t i = 0; i < widgetCount; ++i) EXPECT_EQ(widgetTable[i].onPointer, expected[i]) << i;
}

}  // namespace
