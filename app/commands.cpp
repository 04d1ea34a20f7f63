#include "app/commands.h"

#include <algorithm>

#include "app/handlers.h"
#include "app/player_window.h"
#include "app/seek.h"
#include "platform/platform.h"

namespace {

constexpr int32_t MaxVolume = 100;

}  // namespace

void registerEndSync(Player& player) {
    player.syncHandle = BASS_ChannelSetSync(player.music.music, SoundSyncEnd, 0, onTuneEnd, tagNextTune(commandMailbox));
}

namespace {

// Puts tune `index` in the place of the music there, its clock at 0:00 and
// not yet playing.
void loadTune(Player& player, int32_t index) {
    const SoundHandle music = player.music.music;
    BASS_ChannelRemoveSync(music, player.syncHandle);
    BASS_Stop();
    BASS_MusicFree(music);

    if (tuneCount > 0) player.tuneIndex = index;
    PackageFile& file = player.tunes.file;
    // A tune that cannot be extracted leaves the player without music: the
    // load below then receives no block and holds nothing.
    if (!player.playlist || tuneCount <= 0 || !file.load(player.playlist[player.tuneIndex].fileName))
        file.release();
    player.music.load(file.getData(), MusicPlayer::Module, file.size);
    registerEndSync(player);
    resetClock(player.clock, player.currentTime());
    player.jumps++;
}

// The end of the tune playing: the next, the same again, or, after the last
// without repeat, the first, stopped as Stop leaves it.
void endTune(Player& player) {
    const TuneAfterEnd after = tuneAfterEnd(player.order, player.tuneIndex, tuneCount);
    loadTune(player, after.tune);
    if (!after.stop) {
        playSwitchedTune();
        return;
    }
    showStopped();
    performCommand(player, Stop, 0);
}

}  // namespace

void switchTune(Player& player, int32_t step) {
    loadTune(player, stepTune(player.order, player.tuneIndex, tuneCount, step));
    playSwitchedTune();
}

void performCommand(Player& player, Command code, int32_t argument) {
    const SoundHandle music = player.music.music;
    switch (code) {
    case Play:
        BASS_MusicPlay(music);
        player.playState = Playing;
        clockPlay(player.clock);
        break;
    case Pause:
        BASS_ChannelPause(music);
        player.playState = Paused;
        clockPause(player.clock, player.currentTime());
        break;
    case Stop:
        BASS_ChannelPause(music);
        BASS_ChannelStop(music);
        BASS_ChannelSetPosition(music, 0);
        player.playState = Stopped;
        resetClock(player.clock, player.currentTime());
        player.jumps++;
        break;
    case Minimize:
        player.window.minimize();
        break;
    case Raise:
        player.window.raise();
        break;
    case Quit:
        player.quitRequested = true;
        break;
    case Next:
        switchTune(player, +1);
        break;
    case Previous:
        switchTune(player, -1);
        break;
    case TuneEnd:
        endTune(player);
        break;
    case SetLoop:
        if (argument >= static_cast<int32_t>(LoopMode::None) && argument <= static_cast<int32_t>(LoopMode::Playlist))
            player.order.loop = static_cast<LoopMode>(argument);
        break;
    case SetShuffle:
        if ((argument != 0) != player.order.shuffle) setShuffle(player.order, argument != 0, player.tuneIndex, tuneCount);
        break;
    case RecreateWindow:
        player.window.destroy();
        player.window.layeredAllowed = true;
        // A player nobody can see or stop is no use: it ends at once.
        if (!createSkinWindow(player, player.fade.windowAlpha)) platform::exitProcess(NoPlayerStatus);
        break;
    case ShowCredits:
        player.banner.bannerReset = true;
        player.banner.creditsRequested = true;
        break;
    case SetVolume:
        // The library takes a percentage; a release just off the bar's ends
        // can give a value outside it.
        player.volumePercent = std::clamp(argument, 0, MaxVolume);
        BASS_SetVolume(static_cast<uint32_t>(player.volumePercent));
        break;
    case StepVolume:
        player.volumePercent = std::clamp(player.volumePercent + argument, 0, MaxVolume);
        BASS_SetVolume(static_cast<uint32_t>(player.volumePercent));
        break;
    case Seek:
        seekBy(player, argument);
        break;
    case SeekTo:
        seekBy(player, argument - elapsedSeconds(player.clock));
        break;
    case NoCommand:
        break;
    }
}

void performPendingCommand(Player& player) {
    int32_t argument = 0;
    const Command code = takeCommand(commandMailbox, &argument);
    if (code != NoCommand) performCommand(player, code, argument);
}
