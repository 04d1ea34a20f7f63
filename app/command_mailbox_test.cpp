#include "app/command_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

namespace {

TEST(CommandMailbox, PostStoresCodeAndRaisesPending) {
    CommandMailbox mailbox;
    EXPECT_EQ(takeCommand(mailbox), NoCommand);
    postCommand(mailbox, Pause);
    EXPECT_EQ(mailbox.command.load(), Pause);
    EXPECT_EQ(mailbox.pending.load(), 1);
    EXPECT_EQ(takeCommand(mailbox), Pause);
    EXPECT_EQ(mailbox.pending.load(), 0);
    EXPECT_EQ(takeCommand(mailbox), NoCommand);
}

TEST(CommandMailbox, LaterPostReplacesUntakenOne) {
    CommandMailbox mailbox;
    postCommand(mailbox, Stop);
    postCommand(mailbox, Next);
    EXPECT_EQ(takeCommand(mailbox), Next);
    EXPECT_EQ(takeCommand(mailbox), NoCommand);
}

TEST(CommandMailbox, VolumeCommandsCarryTheirArgument) {
    for (const auto& [code, argument] : {std::pair{SetVolume, 42}, {StepVolume, -5}}) {
        CommandMailbox mailbox;
        postCommand(mailbox, code, argument);
        int32_t volume = -1;
        EXPECT_EQ(takeCommand(mailbox, &volume), code);
        EXPECT_EQ(volume, argument);
        // Other commands leave the caller's argument alone.
        postCommand(mailbox, Play, 7);
        EXPECT_EQ(takeCommand(mailbox, &volume), Play);
        EXPECT_EQ(volume, argument);
    }
}

TEST(CommandMailbox, PendingWithoutCodeYieldsNothing) {
    // A post whose code was already taken can leave `pending` raised behind it.
    CommandMailbox mailbox;
    mailbox.pending = 1;
    EXPECT_EQ(takeCommand(mailbox), NoCommand);
    EXPECT_EQ(mailbox.pending.load(), 0);
}

// The end-of-tune notification posts Next from an audio thread while the frame
// loop takes a command posted by a click. In every round Next must be
// performed exactly once: it may replace the click's command (one slot), but
// it is never lost and never taken twice.
TEST(CommandMailbox, NextFromAnotherThreadIsTakenExactlyOnce) {
    CommandMailbox mailbox;
    constexpr int rounds = 20000;
    std::atomic<int> go{0};
    std::atomic<int> posted{0};

    std::thread audio([&] {
        for (int round = 1; round <= rounds; ++round) {
            while (go.load() != round) std::this_thread::yield();
            postCommand(mailbox, Next);
            posted.store(round);
        }
    });

    int badRounds = 0;
    int pausesTaken = 0;
    for (int round = 1; round <= rounds; ++round) {
        emptyMailbox(mailbox);
        postCommand(mailbox, Pause);
        go.store(round);
        int nexts = 0;
        bool audioDone = false;
        for (;;) {
            // Read the audio thread's progress before taking, so that the
            // take after it has posted drains the slot.
            audioDone = posted.load() == round;
            const Command code = takeCommand(mailbox);
            if (code == Next) ++nexts;
            if (code == Pause) ++pausesTaken;
            if (audioDone && code == NoCommand) break;
        }
        if (nexts != 1) ++badRounds;
    }
    audio.join();
    EXPECT_EQ(badRounds, 0);
    // Sanity: the interleavings included rounds where the click was taken
    // before the notification landed.
    EXPECT_GT(pausesTaken, 0);
}

// The window's requests arrive through the sink as the commands the frame
// loop performs for them, like any post.
TEST(CommandMailbox, WindowRequestsArrivePostedAsTheirCommands) {
    const std::pair<WindowRequest, Command> cases[] = {{WindowRequest::ShowCredits, ShowCredits},
                                                       {WindowRequest::RecreateWindow, RecreateWindow}};
    CommandMailbox mailbox;
    const CommandSink sink = windowCommandSink(mailbox);
    for (const auto& [request, command] : cases) {
        postRequest(sink, request);
        EXPECT_EQ(mailbox.pending.load(), 1);
        EXPECT_EQ(takeCommand(mailbox), command);
    }
    postCommand(mailbox, Pause);
    postRequest(sink, WindowRequest::ShowCredits);  // replaces the untaken Pause
    EXPECT_EQ(takeCommand(mailbox), ShowCredits);
    EXPECT_EQ(takeCommand(mailbox), NoCommand);
}

TEST(CommandMailbox, EmptyingDropsTheWaitingCommandAndStartsPlaying) {
    CommandMailbox mailbox;
    mailbox.playState = Paused;
    postCommand(mailbox, SetVolume, 40);
    emptyMailbox(mailbox);
    EXPECT_EQ(mailbox.pending.load(), 0);
    int32_t argument = -1;
    EXPECT_EQ(takeCommand(mailbox, &argument), NoCommand);
    EXPECT_EQ(argument, -1);
    EXPECT_EQ(mailbox.volumeArgument.load(), 0);
    EXPECT_EQ(mailbox.playState, Playing);
}

}  // namespace
