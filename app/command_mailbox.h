// The mailbox through which input handlers and the end-of-tune notification
// hand player commands to the frame loop. Nothing posted is lost: every post
// is performed, in the order it was made.
#pragma once

#include <array>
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
    Seek = 15,        // the argument is a distance in the tune in seconds, + or -
    SeekTo = 16,      // the argument is a time from the tune's start in seconds
    Raise = 17,
    TuneEnd = 18,     // the end sync's: the next tune as the repeat choice says
    SetLoop = 19,     // the argument is a LoopMode
    SetShuffle = 20,  // the argument is 1 for on, 0 for off
};

// A command waiting to be performed, with its argument (SetVolume's
// percentage, StepVolume's change, Seek's distance, SeekTo's time, SetLoop's
// and SetShuffle's choice) and the number of its post.
struct PostedCommand {
    Command code = NoCommand;
    int32_t argument = 0;
    uint16_t number = 0;
};

// More than there are command codes, so that a full queue always holds a
// repeat of some command it can drop.
constexpr int32_t CommandQueueLimit = 32;

// Every poster but one runs on the frame loop's thread, inside its message
// pump: the window procedures, the widget handlers, the keys and the media
// controls. Their posts go into a queue only that thread touches. The one
// post from another thread, the end of a tune (the sound library's end sync),
// is a single atomic word beside it, `tuneEnd`: the ending tune's tag in the
// high half, in the low half the number of queue posts it came after, so
// that the frame loop takes it in its place among them.
struct CommandMailbox {
    std::array<PostedCommand, CommandQueueLimit> queue{};  // oldest first; frame-loop thread only
    int32_t count = 0;
    std::atomic<uint16_t> posts{0};  // queue posts made so far, modulo 2^16; written by the frame loop
    std::atomic<uint32_t> tuneEnd{0};  // 0: no tune's end waits
    uint16_t tuneTag = 0;  // the tag the playing tune's end sync carries
};

extern CommandMailbox commandMailbox;

// Posts a command behind those waiting (frame-loop thread). A SetVolume
// posted right behind another SetVolume takes its place, since performing
// both sets what the later one sets. A full queue drops the oldest waiting
// repeat of the same command, or else of another. Then it wakes the frame
// loop where it waits for messages (its window cannot be seen), so that the
// command acts at once there too.
void postCommand(CommandMailbox& mailbox, Command code, int32_t argument = 0);

// Posts a command ahead of all waiting ones (frame-loop thread): the part of
// the command being performed that acts in the following frame, such as the
// Play that follows a change of tune.
void postCommandFirst(CommandMailbox& mailbox, Command code);

// A new tag for the tune whose end sync is about to be set (frame-loop
// thread); an end posted with an older tag belongs to a tune already left,
// and is dropped when taken.
uint16_t tagNextTune(CommandMailbox& mailbox);

// The end sync's post (any thread, lock-free): the tune tagged `tag` ended;
// taken as TuneEnd.
void postTuneEnd(CommandMailbox& mailbox, uint16_t tag);

// Whether anything waits to be taken.
bool commandWaits(const CommandMailbox& mailbox);

// Takes the oldest waiting command for the frame loop, or NoCommand when none
// waits. A taken command's argument (SetVolume's percentage, StepVolume's
// change, Seek's distance, SeekTo's time) is in *argument.
Command takeCommand(CommandMailbox& mailbox, int32_t* argument = nullptr);

// Empties the mailbox, as the program starts (frame-loop thread, while
// nothing else posts).
void emptyMailbox(CommandMailbox& mailbox);

// The sink through which the window's input posts into `mailbox`: a request
// for the credits as ShowCredits, one for the window anew as RecreateWindow.
CommandSink windowCommandSink(CommandMailbox& mailbox);
