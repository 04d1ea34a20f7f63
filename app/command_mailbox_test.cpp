#include "app/command_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Everything the mailbox yields until it is empty, with SetVolume's and
// StepVolume's arguments beside their codes.
std::vector<std::pair<Command, int32_t>> takeAll(CommandMailbox& mailbox) {
    std::vector<std::pair<Command, int32_t>> taken;
    for (;;) {
        int32_t argument = -1;
        const Command code = takeCommand(mailbox, &argument);
        if (code == NoCommand) return taken;
        taken.emplace_back(code, argument);
    }
}

using Taken = std::vector<std::pair<Command, int32_t>>;

TEST(CommandMailbox, PostsAreTakenOldestFirstWithTheirArguments) {
    CommandMailbox mailbox;
    EXPECT_FALSE(commandWaits(mailbox));
    postCommand(mailbox, Stop);
    postCommand(mailbox, SetVolume, 42);
    postCommand(mailbox, Play, 7);  // a command without an argument leaves the caller's alone
    postCommand(mailbox, StepVolume, -5);
    postCommand(mailbox, StepVolume, -5);
    EXPECT_TRUE(commandWaits(mailbox));
    EXPECT_EQ(takeAll(mailbox), (Taken{{Stop, -1}, {SetVolume, 42}, {Play, -1}, {StepVolume, -5}, {StepVolume, -5}}));
    EXPECT_FALSE(commandWaits(mailbox));
}

TEST(CommandMailbox, SetVolumeRightBehindSetVolumeTakesItsPlace) {
    CommandMailbox mailbox;
    for (int32_t percent = 0; percent <= 100; ++percent) postCommand(mailbox, SetVolume, percent);
    EXPECT_EQ(takeAll(mailbox), (Taken{{SetVolume, 100}}));
    postCommand(mailbox, SetVolume, 10);
    postCommand(mailbox, Pause);
    postCommand(mailbox, SetVolume, 20);
    EXPECT_EQ(takeAll(mailbox), (Taken{{SetVolume, 10}, {Pause, -1}, {SetVolume, 20}}));
}

// A full queue makes room by dropping the oldest repeat of the command
// posted, or else the oldest command that waits twice; a command that waits
// once, and a tune's end, always stay.
TEST(CommandMailbox, AFullQueueDropsOnlyRepeats) {
    struct Case {
        const char* name;
        Command filler, posted;
    };
    // Stop, Pause, the end, then the filler to the queue's limit; then one more.
    const Case cases[] = {
        {"a repeat of the command posted", Next, Next},
        {"a repeat of another command", Previous, Quit},
    };
    for (const Case& c : cases) {
        CommandMailbox mailbox;
        tagNextTune(mailbox);
        postCommand(mailbox, Stop);
        postCommand(mailbox, Pause);
        postTuneEnd(mailbox, mailbox.tuneTag);
        for (int32_t i = 2; i < CommandQueueLimit; ++i) postCommand(mailbox, c.filler);
        postCommand(mailbox, c.posted);
        const Taken taken = takeAll(mailbox);
        ASSERT_EQ(taken.size(), size_t(CommandQueueLimit + 1)) << c.name;  // the queue's and the end
        EXPECT_EQ(Taken(taken.begin(), taken.begin() + 4),
                  (Taken{{Stop, -1}, {Pause, -1}, {TuneEnd, -1}, {c.filler, -1}}))
            << c.name;
        EXPECT_EQ(taken.back(), std::pair(c.posted, -1)) << c.name;
    }
}

// The end of a tune, posted from the sound library's thread, is taken in its
// place among the posts of the frame loop's thread, as TuneEnd; the end of a
// tune already left (an older tag) is dropped.
TEST(CommandMailbox, ATuneEndIsTakenInItsPlace) {
    CommandMailbox mailbox;
    const uint16_t first = tagNextTune(mailbox);
    postTuneEnd(mailbox, first);
    postCommand(mailbox, Pause);
    EXPECT_EQ(takeAll(mailbox), (Taken{{TuneEnd, -1}, {Pause, -1}}));

    postCommand(mailbox, Pause);
    postTuneEnd(mailbox, first);
    EXPECT_TRUE(commandWaits(mailbox));
    postCommand(mailbox, Play);
    EXPECT_EQ(takeAll(mailbox), (Taken{{Pause, -1}, {TuneEnd, -1}, {Play, -1}}));

    postTuneEnd(mailbox, first);
    const uint16_t second = tagNextTune(mailbox);
    EXPECT_NE(second, first);
    EXPECT_EQ(takeCommand(mailbox), NoCommand);
    EXPECT_FALSE(commandWaits(mailbox));
}

TEST(CommandMailbox, TagsSkipZero) {
    CommandMailbox mailbox;
    mailbox.tuneTag = 0xffff;
    EXPECT_EQ(tagNextTune(mailbox), 1);
    postTuneEnd(mailbox, 1);
    EXPECT_EQ(takeCommand(mailbox), TuneEnd);
}

// Post numbers wrap at 2^16: a tune's end posted across the wrap keeps its place.
TEST(CommandMailbox, AnEndKeepsItsPlaceAcrossTheWrapOfPostNumbers) {
    CommandMailbox mailbox;
    tagNextTune(mailbox);
    mailbox.posts = 0xfffe;
    postCommand(mailbox, Pause);  // number 0xfffe
    postCommand(mailbox, Stop);   // 0xffff
    postTuneEnd(mailbox, mailbox.tuneTag);
    postCommand(mailbox, Play);  // 0
    EXPECT_EQ(takeAll(mailbox), (Taken{{Pause, -1}, {Stop, -1}, {TuneEnd, -1}, {Play, -1}}));
}

TEST(CommandMailbox, PostFirstGoesAheadOfWaitingPostsButNotOfAnEarlierEnd) {
    CommandMailbox mailbox;
    tagNextTune(mailbox);
    postCommand(mailbox, Pause);
    postCommandFirst(mailbox, Play);
    EXPECT_EQ(takeAll(mailbox), (Taken{{Play, -1}, {Pause, -1}}));

    postTuneEnd(mailbox, mailbox.tuneTag);
    postCommand(mailbox, Pause);
    postCommandFirst(mailbox, Play);
    EXPECT_EQ(takeAll(mailbox), (Taken{{TuneEnd, -1}, {Play, -1}, {Pause, -1}}));
}

// The end sync posts from an audio thread while the frame loop posts a
// click's Pause and takes. In every round both are taken exactly once.
TEST(CommandMailbox, AnEndFromAnotherThreadIsTakenExactlyOnceBesideAClick) {
    CommandMailbox mailbox;
    tagNextTune(mailbox);
    constexpr int rounds = 20000;
    std::atomic<int> go{0};
    std::atomic<int> posted{0};

    std::thread audio([&] {
        for (int round = 1; round <= rounds; ++round) {
            while (go.load() != round) std::this_thread::yield();
            postTuneEnd(mailbox, mailbox.tuneTag);
            posted.store(round);
        }
    });

    int badRounds = 0;
    int endsFirst = 0;
    int endsAfter = 0;
    for (int round = 1; round <= rounds; ++round) {
        go.store(round);
        int nexts = 0;
        int pauses = 0;
        // The click is posted at once in even rounds; in odd ones only once
        // the end has landed, so that the end comes before it.
        bool clicked = false;
        for (;;) {
            // Read the audio thread's progress before taking, so that the
            // take after it has posted drains the mailbox.
            const bool audioDone = posted.load() == round;
            if (!clicked && (round % 2 == 0 || audioDone)) {
                postCommand(mailbox, Pause);
                clicked = true;
            }
            const Command code = takeCommand(mailbox);
            if (code == TuneEnd) ++(pauses == 0 ? endsFirst : endsAfter);
            if (code == TuneEnd) ++nexts;
            if (code == Pause) ++pauses;
            if (audioDone && clicked && code == NoCommand) break;
        }
        if (nexts != 1 || pauses != 1) ++badRounds;
    }
    audio.join();
    EXPECT_EQ(badRounds, 0);
    // Sanity: the interleavings included ends taken before the click and after it.
    EXPECT_GT(endsFirst, 0);
    EXPECT_GT(endsAfter, 0);
}

// The window's requests arrive through the sink as the commands the frame
// loop performs for them, like any post.
TEST(CommandMailbox, WindowRequestsArrivePostedAsTheirCommands) {
    CommandMailbox mailbox;
    const CommandSink sink = windowCommandSink(mailbox);
    postCommand(mailbox, Pause);
    postRequest(sink, WindowRequest::ShowCredits);
    postRequest(sink, WindowRequest::RecreateWindow);
    EXPECT_EQ(takeAll(mailbox), (Taken{{Pause, -1}, {ShowCredits, -1}, {RecreateWindow, -1}}));
}

TEST(CommandMailbox, EmptyingDropsWhatWaits) {
    CommandMailbox mailbox;
    postCommand(mailbox, SetVolume, 40);
    postTuneEnd(mailbox, tagNextTune(mailbox));
    emptyMailbox(mailbox);
    EXPECT_FALSE(commandWaits(mailbox));
    int32_t argument = -1;
    EXPECT_EQ(takeCommand(mailbox, &argument), NoCommand);
    EXPECT_EQ(argument, -1);
}

}  // namespace
