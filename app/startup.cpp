#include "app/startup.h"

#include <random>
#include <string>

#include "app/asset_check.h"
#include "app/commands.h"
#include "app/frame.h"
#include "app/handlers.h"
#include "app/media_controls.h"
#include "app/player_window.h"
#include "app/shared_state.h"
#include "archive/debug_log.h"
#include "image/decode_image.h"
#include "platform/log_file.h"
#include "window/cursor_handles.h"
#include "window/picture_messages.h"
#include "window/widgets.h"

#include "app/playlist_rows.h"

namespace {

// Loads and decodes one skin picture; on failure adds its line to `missing`.
OwnedImage loadSkinPicture(Package& artwork, const char* name, std::string& missing) {
    OwnedImage image(artwork.file.load(name) ? decodeImage(&artwork.file, showPictureMessage) : nullptr);
    if (!image || image->bitsPerPixel != 32 || image->width <= 0 || image->height <= 0) {
        missing += missingArtworkLine(name);
        return nullptr;
    }
    return image;
}

// The display, the shared state, the log and the playlist, then the check of
// the packages' contents.
bool prepareStart(Player& player, const PlayerSettings& settings) {
    // Without a display nothing else is worth doing: no check, no music.
    const char* problem = "";
    if (!platform::openDisplay(&problem)) {
        reportNoWindow(problem);
        return false;
    }

    resetSharedState();

    // The archive reader's log goes to the platform's careful log files, in
    // the user's temporary folder.
    ConnectDebugLog(DebugLogSink{platform::openLogFile, platform::writeLogFile, platform::closeLogFile,
                                 platform::tickCount, platform::temporaryFolder()});

    player.tuneIndex = 0;
    player.input.playState = &player.playState;
    player.meters = MeterState{};
    player.mediaTune = MediaTune{};
    player.mediaTune.artUrl = settings.artUrl ? settings.artUrl : "";
    // Repeat and shuffle start as the player's own order, in every run.
    player.order = PlayOrder{};
    player.order.random.seed(std::random_device{}());
    player.creditsLine = settings.creditsLine ? settings.creditsLine : creditsText;

    loadCursors(player.input.pointer.cursors);
    player.playlist.reset(settings.rows ? buildPlaylistFrom(settings.rows, settings.rowCount) : buildPlaylist());
    initWidgetTable();

    const char* spriteNames[widgetCount];
    for (int32_t i = 0; i < widgetCount; ++i) spriteNames[i] = widgetTable[i].spriteName;
    return checkAssets(settings.artworkPath, settings.password, spriteNames, widgetCount, settings.tunesPath,
                       player.playlist.get(), tuneCount);
}

// The packages opened for good, the font, the widgets and the skin pictures.
bool loadArtwork(Player& player, const PlayerSettings& settings) {
    player.artwork.findResource = platform::findDataResource;
    player.tunes.findResource = platform::findDataResource;
    player.artwork.open(PackageMode::Archive, settings.artworkPath, settings.password);
    player.tunes.open(PackageMode::Archive, settings.tunesPath);

    // The asset check does not look at the font and the skin pictures: a
    // missing or unreadable one is reported the same way here.
    if (!player.artwork.file.load("default.itf") || !player.font.load(&player.artwork.file)) {
        reportMissingAssets(missingArtworkLine("default.itf"));
        return false;
    }

    if (!loadWidgetSprites(player.artwork)) return false;
    setWidgetHandlers();
    player.playState = Playing;

    std::string missing;
    player.base = loadSkinPicture(player.artwork, "base.png", missing);
    skinMask = loadSkinPicture(player.artwork, "mask.png", missing).release();
    player.leftMeter = loadSkinPicture(player.artwork, "eqleft.png", missing);
    player.rightMeter = loadSkinPicture(player.artwork, "eqright.png", missing);
    if (!missing.empty()) {
        reportMissingAssets(missing);
        return false;
    }
    return true;
}

// The first tune loaded, the window shown, the first tune playing.
bool startPlaying(Player& player) {
    const int32_t width = player.base->width, height = player.base->height;
    player.frameBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);

    PackageFile& tune = player.tunes.file;
    if (tuneCount <= 0 || !tune.load(player.playlist[0].fileName)) tune.release();
    player.music.init();
    player.music.load(tune.getData(), MusicPlayer::Module, tune.size);

    if (!createSkinWindow(player, 255)) return false;
    player.frameSurface.reset(createSurface(width, height, 32, player.frameBuffer.data()));

    player.fade = WindowFade{};
    player.banner = BannerState{};
    player.clock = PlaybackClock{};

    BASS_SetVolume(StartVolume);
    player.volumePercent = BASS_GetVolume();
    registerEndSync(player);
    resetClock(player.clock, player.currentTime());
    player.music.play();
    offerMediaControls(player);
    return true;
}

}  // namespace

bool startPlayer(Player& player, const PlayerSettings& settings) {
    return prepareStart(player, settings) && loadArtwork(player, settings) && startPlaying(player);
}

int shutdownPlayer(Player& player) {
    player.frameSurface.reset();
    player.frameBuffer = {};
    player.playlist.reset();
    platform::stopMediaControls();
    player.music.stop();
    player.music.release();
    // The music player leaves the library running when the last tune failed
    // to load. Its output thread reads the library's static state, so the
    // output is closed here, before main returns and statics are destroyed.
    if (player.music.music == 0 && player.music.stream == 0) BASS_Free();
    player.window.destroy();
    return 1;
}

int runPlayer(Player& player, const PlayerSettings& settings) {
    // A copy already playing in this session is brought forward in place of
    // a second player sounding over it.
    if (platform::raiseRunningCopy(PlayerMediaIdentity)) platform::exitProcess(RaisedCopyStatus);
    // A start that failed has said why; nothing of it is torn down, as the
    // process ends at once.
    if (!startPlayer(player, settings)) platform::exitProcess(NoPlayerStatus);
    while (runFrame(player)) {
    }
    return shutdownPlayer(player);
}
