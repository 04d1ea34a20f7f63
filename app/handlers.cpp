/*
 * Turns clicks, play-or-pause requests and the end of a tune into commands in commandMailbox.
 * Play, Pause and Stop also set the latches in widgetTable at once, so the buttons can show the
 * choice before the command is performed; the other buttons leave the latches alone.
 */
#include "app/handlers.h"

#include "app/command_mailbox.h"
#include "image/image.h"
#include "window/widgets.h"

namespace {

// Sets both latches together, so that choosing one button releases the other; the callers pass at
// most one true.
void latchPlay(bool play, bool pause) {
    widgetTable[PlayWidget].latched = play;
    widgetTable[PauseWidget].latched = pause;
}

// Posts `code` for the frame loop, and gives a handler's result.
int32_t postForFrameLoop(Command code) {
    postCommand(commandMailbox, code);
    return HandledResult;
}

}  // namespace

int32_t onPlayClicked(int32_t, int32_t, int32_t) {
    latchPlay(true, false);
    return postForFrameLoop(Play);
}

int32_t onPauseClicked(int32_t, int32_t, int32_t) {
    latchPlay(false, true);
    return postForFrameLoop(Pause);
}

int32_t onStopClicked(int32_t, int32_t, int32_t) {
    latchPlay(false, false);
    return postForFrameLoop(Stop);
}

int32_t onPreviousClicked(int32_t, int32_t, int32_t) { return postForFrameLoop(Previous); }
int32_t onNextClicked(int32_t, int32_t, int32_t) { return postForFrameLoop(Next); }
int32_t onMinimizeClicked(int32_t, int32_t, int32_t) { return postForFrameLoop(Minimize); }
int32_t onCloseClicked(int32_t, int32_t, int32_t) { return postForFrameLoop(Quit); }

// The division drops the fraction: x 30 on a sprite 80 wide posts 3000 / 80 = 37. An x off the bar
// posts a number outside 0 to 100.
int32_t onVolumeChanged(int32_t index, int32_t x, int32_t) {
    if (index < 0 || index >= widgetCount) return HandledResult;
    const Image* sprite = widgetTable[index].sprite;
    // A bar without a sprite has no width to divide by: nothing to set.
    if (sprite && sprite->width > 0) postCommand(commandMailbox, SetVolume, x * 100 / sprite->width);
    return HandledResult;
}

void requestPlayPause(PlayState now) {
    if (now == Playing) onPauseClicked(PauseWidget, 0, 0);
    else onPlayClicked(PlayWidget, 0, 0);
}

void setWidgetHandlers() {
    // The entries stand in the order of the widget indices; a widget moved in that order must move
    // here too.
    static constexpr WidgetHandler handlers[widgetCount] = {
        onPlayClicked,  onPauseClicked,    onPreviousClicked, onNextClicked,
        onStopClicked,  onMinimizeClicked, onCloseClicked,    onVolumeChanged,
    };
    for (int32_t i = 0; i < widgetCount; ++i) widgetTable[i].onPointer = handlers[i];
}

void playSwitchedTune() {
    latchPlay(true, false);
    postCommandFirst(commandMailbox, Play);
}

void showStopped() { latchPlay(false, false); }

// Only the low 16 bits of the tag are passed on. No latch is touched here.
void onTuneEnd(uint32_t, uint32_t, uint32_t, uint32_t user) { postTuneEnd(commandMailbox, static_cast<uint16_t>(user)); }
