// Test helpers for the player: a scratch folder, a clock the test drives, the
// reset of the globals the player shares with the window and the audio
// thread, so each test starts from the state the program starts in, and the
// release of what a started player holds.
#pragma once

#include <cstdint>
#include <ctime>

#include "app/command_mailbox.h"
#include "app/player.h"
#include "app/player_keys.h"
#include "app/playlist.h"
#include "testkit/fake_platform.h"
#include "testkit/fake_sound_library.h"
#include "testkit/scratch_folder.h"
#include "window/input.h"
#include "window/layered_ops.h"
#include "window/skin_window.h"
#include "window/widgets.h"

// The calendar clock the player reads in tests.
inline std::time_t testNow = 1000;
inline std::time_t testTime() { return testNow; }

// Puts the shared globals back to their start-up values.
inline void resetPlayerGlobals() {
    fake::reset();
    fake::resetSound();
    commandMailbox.command = NoCommand;
    commandMailbox.pending = 0;
    commandMailbox.volumeArgument = 0;
    commandMailbox.playState = Playing;
    commandMailbox.quitRequested = 0;
    heldKeys = HeldKeys{};
    windowActive = 1;
    layeredWindowOps = {};
    currentSkinWindow = nullptr;
    tuneCount = 9;
    testNow = 1000;
    initWidgetTable();
}

// Frees what start-up made that the teardown keeps (pictures, the widget
// sprites, the banner strip, the frame surface) and the rest teardown frees
// (the frame buffer, the playlist), for a test that outlives the player.
void discardPlayer(Player& player);
