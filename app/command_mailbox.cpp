#include "app/command_mailbox.h"

#include "platform/platform.h"

CommandMailbox commandMailbox;

namespace {

bool carriesVolume(Command code) { return code == SetVolume || code == StepVolume; }

void postWindowRequest(void* mailbox, WindowRequest request) {
    postCommand(*static_cast<CommandMailbox*>(mailbox),
                request == WindowRequest::ShowCredits ? ShowCredits : RecreateWindow);
}

}  // namespace

// All accesses are sequentially consistent: the audio thread's post and the
// frame loop's take then interleave only in ways the comments below allow.

void postCommand(CommandMailbox& mailbox, Command code, int32_t volumeArgument) {
    // Argument and code first, `pending` last: a post is seen only when complete.
    if (carriesVolume(code)) mailbox.volumeArgument.store(volumeArgument);
    mailbox.command.store(code);
    mailbox.pending.store(1);
    // A frame loop waiting while its window cannot be seen takes the command
    // now; after the store, so that the woken loop finds it.
    platform::wakeMessageWait();
}

Command takeCommand(CommandMailbox& mailbox, int32_t* volumeArgument) {
    // Clear `pending` before taking the code: a post that lands after the
    // clear raises `pending` again, so its code is either taken just below or
    // found by the next call. Exchanging the code with NoCommand takes each
    // posted code exactly once; a raised `pending` that finds the slot empty
    // belongs to a code already taken and yields nothing.
    if (mailbox.pending.exchange(0) == 0) return NoCommand;
    const int32_t code = mailbox.command.exchange(NoCommand);
    if (carriesVolume(static_cast<Command>(code)) && volumeArgument) *volumeArgument = mailbox.volumeArgument.load();
    return static_cast<Command>(code);
}

void emptyMailbox(CommandMailbox& mailbox) {
    mailbox.pending.store(0);
    mailbox.command.store(NoCommand);
    mailbox.volumeArgument.store(0);
    mailbox.playState = Playing;
}

CommandSink windowCommandSink(CommandMailbox& mailbox) { return {&mailbox, postWindowRequest}; }
