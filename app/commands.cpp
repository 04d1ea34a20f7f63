#include "app/commands.h"

#include <algorithm>

#include "app/startup.h"
#include "window/widgets.h"

namespace {

constexpr int32_t MaxVolume = 100;

void latchPlay(bool play, bool pause) {
    widgetTable[PlayWidget].latched = play ? 1 : 0;
    widgetTable[PauseWidget].latched = pause ? 1 : 0;
}

}  // namespace

int32_t onPlayClicked(int32_t, int32_t, int32_t) {
    latchPlay(true, false);
    postCommand(commandMailbox, Play);
    return 1;
}

int32_t onPauseClicked(int32_t, int32_t, int32_t) {
    latchPlay(false, true);
    postCommand(commandMailbox, Pause);
    return 1;
}

int32_t onPreviousClicked(int32_t, int32_t, int32_t) {
    postCommand(commandMailbox, Previous);
    return 1;
}

int32_t onNextClicked(int32_t, int32_t, int32_t) {
    postCommand(commandMailbox, Next);
    return 1;
}

int32_t onStopClicked(int32_t, int32_t, int32_t) {
    latchPlay(false, false);
    postCommand(commandMailbox, Stop);
    return 1;
}

int32_t onMinimizeClicked(int32_t, int32_t, int32_t) {
    postCommand(commandMailbox, Minimize);
    return 1;
}

int32_t onCloseClicked(int32_t, int32_t, int32_t) {
    postCommand(commandMailbox, Quit);
    return 1;
}

int32_t onVolumeChanged(int32_t index, int32_t x, int32_t) {
    if (index < 0 || index >= widgetCount) return 1;
    const Image* sprite = widgetTable[index].sprite;
    // A bar without a sprite has no width to divide by: nothing to set.
    if (!sprite || sprite->width <= 0) return 1;
    postCommand(commandMailbox, SetVolume, x * 100 / sprite->width);
    return 1;
}

void requestPlayPause() {
    if (commandMailbox.playState == Playing) onPauseClicked(PauseWidget, 0, 0);
    else onPlayClicked(PlayWidget, 0, 0);
}

void setWidgetHandlers() {
    static constexpr WidgetHandler handlers[widgetCount] = {
        onPlayClicked,  onPauseClicked,    onPreviousClicked, onNextClicked,
        onStopClicked,  onMinimizeClicked, onCloseClicked,    onVolumeChanged,
    };
    for (int32_t i = 0; i < widgetCount; ++i) widgetTable[i].onPointer = handlers[i];
}

void onTuneEnd(uint32_t, uint32_t, uint32_t, uint32_t) { postCommand(commandMailbox, Next); }

void registerEndSync(Player& player) {
    player.syncHandle = BASS_ChannelSetSync(player.music.music, SoundSyncEnd, 0, onTuneEnd, 0);
}

void switchTune(Player& player, int32_t step) {
    const SoundHandle music = player.music.music;
    BASS_ChannelRemoveSync(music, player.syncHandle);
    BASS_Stop();
    BASS_MusicFree(music);

    if (tuneCount > 0) {
        player.tuneIndex = step > 0 ? (player.tuneIndex + 1) % tuneCount : player.tuneIndex - 1;
        if (player.tuneIndex < 0) player.tuneIndex = tuneCount - 1;
    }
    PackageFile& file = player.tunes.file;
    // A tune that cannot be extracted leaves the player without music: the
    // load below then receives no block and holds nothing.
    if (!player.playlist || tuneCount <= 0 || !file.load(player.playlist[player.tuneIndex].fileName))
        file.release();
    player.music.load(file.getData(), MusicPlayer::Module, file.size);
    registerEndSync(player);

    onPlayClicked(PlayWidget, 0, 0);
    resetClock(player.clock, player.currentTime());
}

void performCommand(Player& player, Command code, int32_t volumeArgument) {
    CommandMailbox& mailbox = commandMailbox;
    const SoundHandle music = player.music.music;
    switch (code) {
    case Play:
        BASS_MusicPlay(music);
        mailbox.playState = Playing;
        clockPlay(player.clock);
        break;
    case Pause:
        BASS_ChannelPause(music);
        mailbox.playState = Paused;
        clockPause(player.clock, player.currentTime());
        break;
    case Stop:
        BASS_ChannelPause(music);
        BASS_ChannelStop(music);
        BASS_ChannelSetPosition(music, 0);
        mailbox.playState = Stopped;
        resetClock(player.clock, player.currentTime());
        break;
    case Minimize:
        player.window.minimize();
        break;
    case Quit:
        mailbox.quitRequested = 1;
        break;
    case Next:
        switchTune(player, +1);
        break;
    case Previous:
        switchTune(player, -1);
        break;
    case RecreateWindow:
        player.window.destroy();
        player.window.layeredAllowed = 1;
        createSkinWindow(player, player.fade.windowAlpha);
        break;
    case ShowCredits:
        player.banner.bannerReset = 1;
        player.banner.creditsRequested = 1;
        break;
    case SetVolume:
        // The library takes a percentage; a release just off the bar's ends
        // can give a value outside it.
        player.volumePercent = std::clamp(volumeArgument, 0, MaxVolume);
        BASS_SetVolume(static_cast<uint32_t>(player.volumePercent));
        break;
    case StepVolume:
        player.volumePercent = std::clamp(player.volumePercent + volumeArgument, 0, MaxVolume);
        BASS_SetVolume(static_cast<uint32_t>(player.volumePercent));
        break;
    case NoCommand:
        break;
    }
}

void performPendingCommand(Player& player) {
    int32_t volumeArgument = 0;
    const Command code = takeCommand(commandMailbox, &volumeArgument);
    if (code != NoCommand) performCommand(player, code, volumeArgument);
}
