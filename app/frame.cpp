#include "app/frame.h"

#include "app/commands.h"
#include "app/media_controls.h"
#include "app/player_keys.h"
#include "window/input.h"

FrameContent frameContentOf(const Player& player) {
    FrameContent c;
    c.base = player.base.get();
    c.widgets = &widgetTable;
    c.banner = &player.banner;
    c.meters = &player.meters;
    c.leftMeter = player.leftMeter.get();
    c.rightMeter = player.rightMeter.get();
    c.volumePercent = player.volumePercent;
    c.font = &player.font;
    c.elapsedSeconds = elapsedSeconds(player.clock);
    return c;
}

platform::FrameChanges composeFrame(Player& player) {
    advanceBanner(player.banner, player.tuneIndex, player.playlist.get(), player.font, player.creditsLine);
    updateMeters(player.meters, BASS_ChannelGetLevel(player.music.music));
    clockTick(player.clock, player.playState, player.currentTime());
    return composeChanges(player.frameSurface.get(), frameContentOf(player), player.frameParts);
}

namespace {

// A pass while nothing of the window can be seen: no frame, and no sleep by
// the clock either. The clock is read as the wait ends, as a frame would
// have read it meanwhile (a play after a pause leaves out all the time
// paused), and again after the command. The media controls are told after
// the wait, so that a request that ended it is answered with the state of
// now (the position).
void runUnseenPass(Player& player) {
    player.window.waitForMessages();
    clockTick(player.clock, player.playState, player.currentTime());
    postHeldKey(player.input);
    performPendingCommand(player);
    clockTick(player.clock, player.playState, player.currentTime());
    publishPlayerState(player);
    player.window.pumpMessages();
}

// The state the first frame after unseen passes shows: the banner's change
// of title, which counts frames, finished; the meters from the level now;
// the clock read before a command that came with the window's return.
void catchUpAfterUnseen(Player& player) {
    finishBannerChange(player.banner, player.tuneIndex, player.playlist.get(), player.font, player.creditsLine);
    player.meters = MeterState{};
    clockTick(player.clock, player.playState, player.currentTime());
}

}  // namespace

bool runFrame(Player& player) {
    if (!player.window.seen()) {
        player.unseen = true;
        runUnseenPass(player);
        return !player.quitRequested;
    }
    if (player.unseen) {
        player.unseen = false;
        catchUpAfterUnseen(player);
    }
    // The opacity computed in the previous pass reaches the window now.
    player.window.constantAlpha = player.fade.windowAlpha;
    // A key pressed while a command waited acts now, one a frame.
    postHeldKey(player.input);
    performPendingCommand(player);
    stepWindowFade(player.fade, windowActive);
    const platform::FrameChanges changes = composeFrame(player);
    // The desktop's media controls learn of what changed; the pump inside
    // present sends it.
    publishPlayerState(player);
    player.window.present(player.frameBuffer.data(), changes);
    return !player.quitRequested;
}
