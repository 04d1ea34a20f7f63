#include "app/command_mailbox.h"

#include <algorithm>

#include "platform/platform.h"

CommandMailbox commandMailbox;

namespace {

bool carriesArgument(Command code) {
    return code == SetVolume || code == StepVolume || code == Seek || code == SeekTo || code == SetLoop ||
           code == SetShuffle;
}

// Whether post number `a` was made before post number `b`. The numbers wrap
// at 2^16; those compared are never more than a queue's length apart.
bool postedBefore(uint16_t a, uint16_t b) { return static_cast<int16_t>(a - b) < 0; }

uint32_t tuneEndWord(uint16_t tag, uint16_t postsBefore) { return uint32_t{tag} << 16 | postsBefore; }

void removeAt(CommandMailbox& mailbox, int32_t index) {
    std::copy(mailbox.queue.begin() + index + 1, mailbox.queue.begin() + mailbox.count, mailbox.queue.begin() + index);
    mailbox.count--;
}

int32_t oldestOf(const CommandMailbox& mailbox, Command code, int32_t from) {
    for (int32_t i = from; i < mailbox.count; ++i)
        if (mailbox.queue[i].code == code) return i;
    return -1;
}

// Makes room in a full queue by dropping a command that waits twice: the
// oldest waiting `code` if there is one, else the oldest command of any code
// that waits again behind it. With more places than codes, one always does.
void makeRoom(CommandMailbox& mailbox, Command code) {
    int32_t drop = oldestOf(mailbox, code, 0);
    for (int32_t i = 0; drop < 0 && i < mailbox.count; ++i)
        if (oldestOf(mailbox, mailbox.queue[i].code, i + 1) >= 0) drop = i;
    removeAt(mailbox, std::max(drop, 0));
}

uint16_t numberPost(CommandMailbox& mailbox) {
    const uint16_t number = mailbox.posts.load();
    mailbox.posts.store(static_cast<uint16_t>(number + 1));
    return number;
}

void postWindowRequest(void* mailbox, WindowRequest request) {
    postCommand(*static_cast<CommandMailbox*>(mailbox),
                request == WindowRequest::ShowCredits ? ShowCredits : RecreateWindow);
}

}  // namespace

void postCommand(CommandMailbox& mailbox, Command code, int32_t argument) {
    if (!carriesArgument(code)) argument = 0;
    PostedCommand* last = mailbox.count > 0 ? &mailbox.queue[mailbox.count - 1] : nullptr;
    if (code == SetVolume && last && last->code == SetVolume) {
        last->argument = argument;
    } else {
        if (mailbox.count == CommandQueueLimit) makeRoom(mailbox, code);
        mailbox.queue[mailbox.count++] = {code, argument, numberPost(mailbox)};
    }
    // A frame loop waiting while its window cannot be seen takes the command
    // now; after the post, so that the woken loop finds it.
    platform::wakeMessageWait();
}

void postCommandFirst(CommandMailbox& mailbox, Command code) {
    if (mailbox.count == CommandQueueLimit) makeRoom(mailbox, code);
    // It takes the number of the command it goes before: an end of a tune
    // posted before that one is still taken before it.
    const uint16_t number = mailbox.count > 0 ? mailbox.queue[0].number : numberPost(mailbox);
    std::copy_backward(mailbox.queue.begin(), mailbox.queue.begin() + mailbox.count,
                       mailbox.queue.begin() + mailbox.count + 1);
    mailbox.queue[0] = {code, 0, number};
    mailbox.count++;
    platform::wakeMessageWait();
}

uint16_t tagNextTune(CommandMailbox& mailbox) {
    mailbox.tuneTag = static_cast<uint16_t>(mailbox.tuneTag + 1);
    if (mailbox.tuneTag == 0) mailbox.tuneTag = 1;  // 0 would read as no end at all
    return mailbox.tuneTag;
}

void postTuneEnd(CommandMailbox& mailbox, uint16_t tag) {
    // One store: the frame loop sees the tag and the posts before it together.
    mailbox.tuneEnd.store(tuneEndWord(tag, mailbox.posts.load()));
    platform::wakeMessageWait();
}

bool commandWaits(const CommandMailbox& mailbox) { return mailbox.count > 0 || mailbox.tuneEnd.load() != 0; }

namespace {

// Takes a tune's end that waits and whose turn it is: after the queue posts
// made before it. Exchanging the word with 0 takes each end once; an end
// posted after the exchange is found by a later call.
bool takeTuneEnd(CommandMailbox& mailbox, uint16_t* tag) {
    uint32_t end = mailbox.tuneEnd.load();
    if (end == 0) return false;
    const auto postsBefore = static_cast<uint16_t>(end & 0xffff);
    if (mailbox.count > 0 && postedBefore(mailbox.queue[0].number, postsBefore)) return false;
    if (!mailbox.tuneEnd.compare_exchange_strong(end, 0)) return false;
    *tag = static_cast<uint16_t>(end >> 16);
    return true;
}

}  // namespace

Command takeCommand(CommandMailbox& mailbox, int32_t* argument) {
    uint16_t tag = 0;
    while (takeTuneEnd(mailbox, &tag)) {
        if (tag == mailbox.tuneTag) return TuneEnd;
        // Otherwise the end of a tune already left (a change of tune was
        // performed after it was posted): nothing to do for it.
    }
    if (mailbox.count == 0) return NoCommand;
    const PostedCommand taken = mailbox.queue[0];
    removeAt(mailbox, 0);
    if (carriesArgument(taken.code) && argument) *argument = taken.argument;
    return taken.code;
}

void emptyMailbox(CommandMailbox& mailbox) {
    mailbox.count = 0;
    mailbox.tuneEnd.store(0);
}

CommandSink windowCommandSink(CommandMailbox& mailbox) { return {&mailbox, postWindowRequest}; }
