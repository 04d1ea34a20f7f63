// The player's state: the long-lived objects made at start-up, the window's
// input state and the frame loop's state, in one record that start-up, the
// loop, the commands and the teardown pass along; a fresh record is a fresh
// player. State shared with the window procedures and the audio thread stays
// in its globals (commandMailbox, widgetTable, skinMask, windowActive,
// tuneCount, and where the media requests read the play state; see
// app/shared_state.h).
#pragma once

#include <cstdint>
#include <vector>

#include "app/banner.h"
#include "app/frame_parts.h"
#include "app/media_tune.h"
#include "app/meters.h"
#include "app/play_order.h"
#include "app/playback_clock.h"
#include "app/player_keys.h"
#include "app/playlist.h"
#include "app/window_fade.h"
#include "audio/music_player.h"
#include "image/bitmap_font.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "package/package.h"
#include "platform/platform.h"
#include "window/skin_window.h"

// Where the data packages lie and what opens them.
struct PlayerSettings {
    const char* artworkPath = "artwork.dat";
    const char* tunesPath = "tunes.rar";
    const char* password = nullptr;     // of the artwork package
    const TuneText* rows = nullptr;     // the playlist; null for the built-in rows
    int32_t rowCount = 0;
    const char* creditsLine = nullptr;  // null for the built-in line
    const char* artUrl = "";            // the media controls' picture, a file:// URL; "" none
};

constexpr const char* WindowTitle = "Quorrel #1";
constexpr uint32_t WindowKeyColor = 0xFF000000;
constexpr uint32_t StartVolume = 75;
// The exit status of a player that cannot start, or whose window cannot be
// made again, as after Quit.
constexpr int NoPlayerStatus = 1;
// The status of a start that found a copy already running and raised it.
constexpr int RaisedCopyStatus = 0;

struct Player {
    Package artwork;
    Package tunes;
    SkinWindow window;
    PlayerInput input;  // the window's input handler's: keys held back, pointer shapes
    BitmapFont font;
    MusicPlayer music;

    OwnedImage base;
    OwnedImage leftMeter;
    OwnedImage rightMeter;
    OwnedPlaylist playlist;
    std::vector<uint32_t> frameBuffer;  // the frame, base's size; frameSurface draws into it
    OwnedSurface frameSurface;
    FrameParts frameParts;  // what each part of the frame showed, to compose only what changed
    const char* creditsLine = "";

    WindowFade fade;
    bool quitRequested = false;  // set by Quit; the loop ends after that frame
    bool unseen = false;         // the last pass found the window unseen and showed no frame
    int32_t tuneIndex = 0;
    PlayState playState = Playing;  // set by the commands the frame loop performs
    SoundHandle syncHandle = 0;
    int32_t volumePercent = 0;
    PlaybackClock clock;
    // Jumps of the position (seeks, changes of tune, a stop's rewind), so
    // that the media controls announce each.
    uint32_t jumps = 0;
    PlayOrder order;  // repeat and shuffle, as the media controls chose
    BannerState banner;
    MeterState meters;
    MediaTune mediaTune;  // the tune as the desktop's media controls were told
    platform::MediaStatus publishedStatus;  // as last published, without its strings
    SoundHandle publishedMusic = 0;         // the music it was published for
    bool statusPublished = false;

    TimeSource currentTime = platform::monotonicClockSeconds;  // tests drive their own
};
