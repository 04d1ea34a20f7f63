// Test helpers for the player: a scratch folder, a clock the test drives, the
// fakes and the state the player shares with the window and the audio thread
// as the program starts (a fresh Player record is the rest of a fresh
// player), and the release of what a started player holds.
#pragma once

#include <cstdint>

#include "app/command_mailbox.h"
#include "app/player.h"
#include "app/playlist.h"
#include "app/shared_state.h"
#include "testkit/fake_platform.h"
#include "testkit/fake_sound_library.h"
#include "testkit/scratch_folder.h"
#include "window/input.h"
#include "window/widgets.h"

// The clock the player reads in tests.
inline int64_t testNow = 1000;
inline int64_t testTime() { return testNow; }

// The fakes as new, the test's clock at its start and the shared state as
// the program starts (resetSharedState, which start-up runs too).
inline void resetFakesAndSharedState() {
    fake::reset();
    fake::resetSound();
    testNow = 1000;
    resetSharedState();
}

// Frees what start-up made that the teardown keeps (pictures, the widget
// sprites, the banner strip, the frame surface) and the rest teardown frees
// (the frame buffer, the playlist), for a test that outlives the player.
void discardPlayer(Player& player);

// What a command's handler does to a play or pause button's latch: sets it
// on, sets it off, or keeps it as it was.
enum class Latch { On, Off, Kept };
inline bool latchedAfter(Latch latch, bool before) { return latch == Latch::Kept ? before : latch == Latch::On; }
