// The player's side of the desktop's media controls: it offers them at
// start-up, turns their requests into the commands the buttons post (the
// frame loop performs them, as every command), and publishes the player's
// state once a frame so the desktop sees each change.
#pragma once

#include "app/media_tune.h"
#include "app/player.h"
#include "platform/platform.h"

// The names the player goes by on the desktop.
constexpr platform::MediaIdentity PlayerMediaIdentity = {"quorrel", WindowTitle, "org.quorrel.quorrel"};

// Reads the current tune's title parts and length into `tune` when the
// player has moved to another tune or music since.
void followTune(const Player& player, MediaTune& tune);

// The state the desktop is shown; its strings point into `tune`. Without the
// position: the same, the position left at 0 (it is read from the sound
// library, under its lock).
platform::MediaStatus mediaStatusOf(const Player& player, const MediaTune& tune);
platform::MediaStatus mediaStatusWithoutPosition(const Player& player, const MediaTune& tune);

// The media controls' playback, derived from the player's play state.
platform::MediaPlayback mediaPlaybackOf(PlayState state);

// Posts the command a request stands for, as the matching button would;
// play-or-pause in the play state of the player served (serveMediaRequests).
void onMediaRequest(platform::MediaRequest request, double value);

// The position of the player served, at this moment; 0 for none.
int64_t servedPosition();

// The player the requests and the position read from now on, once it offers
// the controls; null (as the shared state is reset) for none, when
// play-or-pause plays.
void serveMediaRequests(const Player* player);

// Offers the media controls, when the desktop has them, and publishes the
// state the player starts in.
void offerMediaControls(Player& player);
// Publishes the player's state (once a frame, after the command is performed)
// when it differs from the state published last in more than the position,
// which moves on by itself and is read from the position source when asked;
// a jump of it is a change.
void publishPlayerState(Player& player);
