// One pass of the frame loop: the pending command, the window fade, and a
// picture of the skin composed into the frame buffer (anew where it changed)
// and presented; or, while nothing of the window can be seen, a wait for
// something to do.
#pragma once

#include "app/frame_parts.h"
#include "app/player.h"
#include "window/widgets.h"

// Everything the frame shows now, as the player holds it.
FrameContent frameContentOf(const Player& player);

// Advances what the frame shows by one frame (the banner, the meters from
// the sound's level, the clock) and composes it where it changed: the
// picture is that of the base picture with button sprites, banner, meters,
// volume bar and elapsed time drawn over it. Answers what changed.
platform::FrameChanges composeFrame(Player& player);

// Runs one pass of the loop and presents the frame. False once Quit was
// performed: that frame is still composed and presented. While the window
// cannot be seen the pass composes and presents nothing: it waits for a
// window message, a media request or a posted command, performs the command,
// tells the media controls and pumps. The first frame after such passes
// shows the current state at once: the banner's change of title is finished
// and the meters start from the level now.
bool runFrame(Player& player);
