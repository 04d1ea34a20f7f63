// The single-slot mailbox through which input handlers and the end-of-tune
// notification hand player commands to the frame loop.
#pragma once

#include <atomic>
#include <cstdint>

#include "window/command_sink.h"

enum Command : int32_t {
    NoCommand = 0,
    Stop = 1,
    Play = 2,
    Next = 3,
    Previous = 4,
    Pause = 5,
    Quit = 7,
    Minimize = 8,
    RecreateWindow = 9,
    ShowCredits = 12,
    SetVolume = 13,
    StepVolume = 14,  // the argument is a change of the volume, + or -
};

enum PlayState : int32_t {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
};

// Shared by the window procedures and handlers (frame-loop thread), the sound
// library's end-of-tune notification (an audio thread) and the frame loop.
struct CommandMailbox {
    std::atomic<int32_t> command{NoCommand};
    std::atomic<int32_t> pending{0};
    std::atomic<int32_t> volumeArgument{0};
    int32_t playState = Playing;   // frame-loop thread only
};

extern CommandMailbox commandMailbox;

// Posts a command, replacing one not yet taken. A post is seen only when
// complete: the code (and volume argument) are stored before `pending`. Then
// it wakes the frame loop where it waits for messages (its window cannot be
// seen), so that the command acts at once there too.
void postCommand(CommandMailbox& mailbox, Command code, int32_t volumeArgument = 0);

// Takes the posted command for the frame loop, or NoCommand when none is
// pending. Every posted code is taken at most once: a post that lands while
// the loop is taking is either the one taken now or stays pending for the
// next call, never both. A taken SetVolume's percentage, or StepVolume's
// change, is in *volumeArgument.
Command takeCommand(CommandMailbox& mailbox, int32_t* volumeArgument = nullptr);

// Empties the mailbox and sets the play state to Playing, as the program
// starts (frame-loop thread, while nothing else posts).
void emptyMailbox(CommandMailbox& mailbox);

// The sink through which the window's input posts into `mailbox`: a request
// for the credits as ShowCredits, one for the window anew as RecreateWindow.
CommandSink windowCommandSink(CommandMailbox& mailbox);
