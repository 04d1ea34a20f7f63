// One pass of the frame loop: the pending command, the window fade, and a
// complete picture of the skin composed into the frame buffer and presented;
// or, while nothing of the window can be seen, a wait for something to do.
#pragma once

#include "app/player.h"
#include "window/widgets.h"

// Draws the pressed-and-armed or latched buttons' sprites over the frame.
void drawWidgetSprites(Image* frame, const WidgetTable& table);

// Composes the frame from scratch: base picture, banner (advanced one frame),
// button sprites, meters, volume bar and elapsed time (clock updated first).
void composeFrame(Player& player);

// Runs one pass of the loop and presents the frame. False once Quit was
// performed: that frame is still composed and presented. While the window
// cannot be seen the pass composes and presents nothing: it waits for a
// window message, a media request or a posted command, performs the command,
// tells the media controls and pumps. The first frame after such passes
// shows the current state at once: the banner's change of title is finished
// and the meters start from the level now.
bool runFrame(Player& player);
