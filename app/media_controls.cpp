#include "app/media_controls.h"

#include <algorithm>
#include <cmath>

#include "app/command_mailbox.h"
#include "app/handlers.h"
#include "app/playing_position.h"
#include "window/widgets.h"

TitleParts splitTitle(const char* text) {
    if (!text) return {};
    std::string whole = text;
    const size_t open = whole.rfind('[');
    if (whole.empty() || whole.back() != ']' || open == std::string::npos) return {whole, {}};
    std::string title = whole.substr(0, open);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    // Leaves out both brackets: "[Only]" has 6 characters with the opening one at 0, so 6 - 0 - 2
    // = 4 are taken.
    return {title, whole.substr(open + 1, whole.size() - open - 2)};
}

void followTune(const Player& player, MediaTune& tune) {
    // Both are compared because the same tune loaded again has a new handle, and its length must
    // be read again.
    if (tune.track == player.tuneIndex && tune.music == player.music.music) return;
    tune.track = player.tuneIndex;
    tune.music = player.music.music;
    const bool listed = player.playlist && player.tuneIndex >= 0 && player.tuneIndex < tuneCount;
    tune.parts = listed ? splitTitle(player.playlist[player.tuneIndex].title) : TitleParts{};
    // Handle 0 means no music, so the library is not asked; any length not above 0 is kept as 0.
    const double seconds = tune.music ? BASS_ChannelGetLengthSeconds(tune.music) : 0;
    tune.lengthMicroseconds = seconds > 0 ? static_cast<int64_t>(std::llround(seconds * 1e6)) : 0;
}

platform::MediaPlayback mediaPlaybackOf(PlayState state) {
    switch (state) {
    case Playing: return platform::MediaPlayback::Playing;
    case Paused: return platform::MediaPlayback::Paused;
    case Stopped: break;
    }
    return platform::MediaPlayback::Stopped;
}

// The repeat choices are numbered alike on both sides, as SetLoop's
// argument carries them.
static_assert(static_cast<int>(LoopMode::None) == static_cast<int>(platform::MediaLoop::NoRepeat) &&
              static_cast<int>(LoopMode::Track) == static_cast<int>(platform::MediaLoop::Track) &&
              static_cast<int>(LoopMode::Playlist) == static_cast<int>(platform::MediaLoop::Playlist));

platform::MediaStatus mediaStatusOf(const Player& player, const MediaTune& tune) {
    platform::MediaStatus status = mediaStatusWithoutPosition(player, tune);
    status.positionMicroseconds = playingPositionMicroseconds(player);
    return status;
}

platform::MediaStatus mediaStatusWithoutPosition(const Player& player, const MediaTune& tune) {
    platform::MediaStatus status;
    status.playback = mediaPlaybackOf(player.playState);
    status.track = tune.track;
    status.title = tune.parts.title.c_str();
    status.artist = tune.parts.artist.c_str();
    status.lengthMicroseconds = tune.lengthMicroseconds;
    status.volume = player.volumePercent / 100.0;
    status.artUrl = tune.artUrl.c_str();
    status.loop = static_cast<platform::MediaLoop>(player.order.loop);
    status.shuffle = player.order.shuffle;
    status.canPlay = tune.music != 0;
    status.canSeek = tune.music != 0 && tune.lengthMicroseconds > 0;
    status.jumps = player.jumps;
    return status;
}

namespace {

// Seconds as a command's argument: rounded to whole seconds, which the clock
// counts, and kept within what the argument holds (far beyond any tune).
int32_t secondsArgument(double seconds) {
    constexpr double Limit = 1e9;
    return static_cast<int32_t>(std::lround(std::clamp(seconds, -Limit, Limit)));
}

// The player that offered the media controls: their handler and position
// source are called with no context, and play-or-pause reads its play state.
const Player* mediaPlayer = nullptr;

}  // namespace

void serveMediaRequests(const Player* player) { mediaPlayer = player; }

int64_t servedPosition() { return mediaPlayer ? playingPositionMicroseconds(*mediaPlayer) : 0; }

void onMediaRequest(platform::MediaRequest request, double value) {
    using platform::MediaRequest;
    switch (request) {
    case MediaRequest::Play: onPlayClicked(PlayWidget, 0, 0); break;
    case MediaRequest::Pause: onPauseClicked(PauseWidget, 0, 0); break;
    case MediaRequest::PlayPause: requestPlayPause(mediaPlayer ? mediaPlayer->playState : Stopped); break;
    case MediaRequest::Stop: onStopClicked(StopWidget, 0, 0); break;
    case MediaRequest::Next: onNextClicked(NextWidget, 0, 0); break;
    case MediaRequest::Previous: onPreviousClicked(PreviousWidget, 0, 0); break;
    case MediaRequest::Quit: onCloseClicked(CloseWidget, 0, 0); break;
    case MediaRequest::Raise: postCommand(commandMailbox, Raise); break;
    // The bus refuses a choice it does not know; the command ignores one.
    case MediaRequest::SetLoop:
        if (!std::isnan(value)) postCommand(commandMailbox, SetLoop, static_cast<int32_t>(std::clamp(value, -1.0, 3.0)));
        break;
    case MediaRequest::SetShuffle: postCommand(commandMailbox, SetShuffle, value != 0 ? 1 : 0); break;
    case MediaRequest::SetVolume:
        // Out of 0 to 1 is clamped like a release off the bar. Not a number
        // is refused by the bus already; should one come, it sets nothing.
        if (std::isnan(value)) break;
        postCommand(commandMailbox, SetVolume,
                    static_cast<int32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 100)));
        break;
    // A time that is not a number moves nothing, like the volume's.
    case MediaRequest::Seek:
        if (!std::isnan(value)) postCommand(commandMailbox, Seek, secondsArgument(value));
        break;
    case MediaRequest::SetPosition:
        if (!std::isnan(value)) postCommand(commandMailbox, SeekTo, secondsArgument(value));
        break;
    }
}

void offerMediaControls(Player& player) {
    serveMediaRequests(&player);
    platform::startMediaControls(PlayerMediaIdentity, onMediaRequest, servedPosition);
    publishPlayerState(player);
}

namespace {

// Equal in all but the position and the strings, which come from the tune
// (followTune reads them again only for another track or music).
bool sameStatus(const platform::MediaStatus& a, const platform::MediaStatus& b) {
    return a.playback == b.playback && a.track == b.track && a.lengthMicroseconds == b.lengthMicroseconds &&
           a.volume == b.volume && a.loop == b.loop && a.shuffle == b.shuffle && a.canPlay == b.canPlay &&
           a.canSeek == b.canSeek && a.jumps == b.jumps;
}

}  // namespace

void publishPlayerState(Player& player) {
    followTune(player, player.mediaTune);
    platform::MediaStatus status = mediaStatusWithoutPosition(player, player.mediaTune);
    if (player.statusPublished && player.publishedMusic == player.mediaTune.music &&
        sameStatus(status, player.publishedStatus))
        return;
    player.publishedStatus = status;
    // The tune's strings may be read again before the next comparison.
    player.publishedStatus.title = player.publishedStatus.artist = player.publishedStatus.artUrl = nullptr;
    player.publishedMusic = player.mediaTune.music;
    player.statusPublished = true;
    status.positionMicroseconds = playingPositionMicroseconds(player);
    platform::publishMediaStatus(status);
}
