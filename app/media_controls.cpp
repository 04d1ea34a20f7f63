#include "app/media_controls.h"

#include <algorithm>
#include <cmath>

#include "app/command_mailbox.h"
#include "app/handlers.h"
#include "window/widgets.h"

TitleParts splitTitle(const char* text) {
    if (!text) return {};
    std::string whole = text;
    const size_t open = whole.rfind('[');
    if (whole.empty() || whole.back() != ']' || open == std::string::npos) return {whole, {}};
    std::string title = whole.substr(0, open);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return {title, whole.substr(open + 1, whole.size() - open - 2)};
}

void followTune(const Player& player, MediaTune& tune) {
    if (tune.track == player.tuneIndex && tune.music == player.music.music) return;
    tune.track = player.tuneIndex;
    tune.music = player.music.music;
    const bool listed = player.playlist && player.tuneIndex >= 0 && player.tuneIndex < tuneCount;
    tune.parts = listed ? splitTitle(player.playlist[player.tuneIndex].title) : TitleParts{};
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

platform::MediaStatus mediaStatusOf(const Player& player, const MediaTune& tune) {
    platform::MediaStatus status;
    status.playback = mediaPlaybackOf(player.playState);
    status.track = tune.track;
    status.title = tune.parts.title.c_str();
    status.artist = tune.parts.artist.c_str();
    status.lengthMicroseconds = tune.lengthMicroseconds;
    status.positionMicroseconds = static_cast<int64_t>(elapsedSeconds(player.clock)) * 1000000;
    status.volume = player.volumePercent / 100.0;
    status.seeks = player.seeks;
    return status;
}

namespace {

// Seconds as a command's argument: rounded to whole seconds, which the clock
// counts, and kept within what the argument holds (far beyond any tune).
int32_t secondsArgument(double seconds) {
    constexpr double Limit = 1e9;
    return static_cast<int32_t>(std::lround(std::clamp(seconds, -Limit, Limit)));
}

// The play state of the player that offered the media controls: their
// handler is called with no context (MediaRequestHandler), and play-or-pause
// reads it.
const PlayState* mediaPlayState = nullptr;

}  // namespace

void serveMediaRequests(const PlayState* playState) { mediaPlayState = playState; }

void onMediaRequest(platform::MediaRequest request, double value) {
    using platform::MediaRequest;
    switch (request) {
    case MediaRequest::Play: onPlayClicked(PlayWidget, 0, 0); break;
    case MediaRequest::Pause: onPauseClicked(PauseWidget, 0, 0); break;
    case MediaRequest::PlayPause: requestPlayPause(mediaPlayState ? *mediaPlayState : Stopped); break;
    case MediaRequest::Stop: onStopClicked(StopWidget, 0, 0); break;
    case MediaRequest::Next: onNextClicked(NextWidget, 0, 0); break;
    case MediaRequest::Previous: onPreviousClicked(PreviousWidget, 0, 0); break;
    case MediaRequest::Quit: onCloseClicked(CloseWidget, 0, 0); break;
    case MediaRequest::Raise: postCommand(commandMailbox, Raise); break;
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
    serveMediaRequests(&player.playState);
    platform::startMediaControls(PlayerMediaIdentity, onMediaRequest);
    publishPlayerState(player);
}

void publishPlayerState(Player& player) {
    followTune(player, player.mediaTune);
    platform::publishMediaStatus(mediaStatusOf(player, player.mediaTune));
}
