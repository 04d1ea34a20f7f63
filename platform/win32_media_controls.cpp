// The keyboard's media keys on Windows: system-wide through RegisterHotKey
// where no other program holds them, and WM_APPCOMMAND (which the system
// makes of those keys, and of remote controls and headsets) while the
// player's window is active. Each becomes the same request the Linux desktop's
// media interface makes, handed to the player's handler.
#include "platform/win32_window.h"

#include <algorithm>

namespace platform {

namespace {

// The player's handler, the volume it last published (for the volume keys,
// which step from it) and the window the hot keys are registered for.
struct MediaKeys {
    MediaRequestHandler handler = nullptr;
    double volume = 0;
    HWND window = nullptr;
};
MediaKeys mediaKeys;

constexpr double VolumeStep = 0.05;

constexpr struct {
    UINT key;
    MediaRequest request;
} hotKeys[] = {
    {VK_MEDIA_PLAY_PAUSE, MediaRequest::PlayPause},
    {VK_MEDIA_STOP, MediaRequest::Stop},
    {VK_MEDIA_NEXT_TRACK, MediaRequest::Next},
    {VK_MEDIA_PREV_TRACK, MediaRequest::Previous},
};

// Hot key ids are the table's indices plus one.
void registerHotKeys(HWND hwnd) {
    for (size_t i = 0; i < std::size(hotKeys); i++)
        RegisterHotKey(hwnd, static_cast<int>(i + 1), 0, hotKeys[i].key);  // held elsewhere: the window's keys stay
}

void unregisterHotKeys(HWND hwnd) {
    for (size_t i = 0; i < std::size(hotKeys); i++) UnregisterHotKey(hwnd, static_cast<int>(i + 1));
}

void request(MediaRequest what, double volume = 0) {
    if (mediaKeys.handler) mediaKeys.handler(what, volume);
}

}  // namespace

namespace win32 {

void attachMediaKeys(HWND hwnd) {
    if (mediaKeys.window) return;
    mediaKeys.window = hwnd;
    if (mediaKeys.handler) registerHotKeys(hwnd);
}

void detachMediaKeys(HWND hwnd) {
    if (mediaKeys.window != hwnd) return;
    if (mediaKeys.handler) unregisterHotKeys(hwnd);
    mediaKeys.window = nullptr;
}

bool serveMediaMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!mediaKeys.handler) return false;
    if (message == WM_HOTKEY) {
        const size_t index = wParam - 1;
        if (index >= std::size(hotKeys)) return false;
        request(hotKeys[index].request);
        return true;
    }
    if (message != WM_APPCOMMAND) return false;
    switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE: request(MediaRequest::PlayPause); return true;
    case APPCOMMAND_MEDIA_PLAY: request(MediaRequest::Play); return true;
    case APPCOMMAND_MEDIA_PAUSE: request(MediaRequest::Pause); return true;
    case APPCOMMAND_MEDIA_STOP: request(MediaRequest::Stop); return true;
    case APPCOMMAND_MEDIA_NEXTTRACK: request(MediaRequest::Next); return true;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK: request(MediaRequest::Previous); return true;
    case APPCOMMAND_VOLUME_UP:
        request(MediaRequest::SetVolume, std::min(1.0, mediaKeys.volume + VolumeStep));
        return true;
    case APPCOMMAND_VOLUME_DOWN:
        request(MediaRequest::SetVolume, std::max(0.0, mediaKeys.volume - VolumeStep));
        return true;
    default: return false;
    }
}

}  // namespace win32

bool startMediaControls(const MediaIdentity&, MediaRequestHandler handler, MediaPositionSource) {
    if (!handler) return false;
    const bool registered = mediaKeys.handler != nullptr;
    mediaKeys.handler = handler;
    if (mediaKeys.window && !registered) registerHotKeys(mediaKeys.window);
    return true;
}

void publishMediaStatus(const MediaStatus& status) { mediaKeys.volume = status.volume; }

void stopMediaControls() {
    if (mediaKeys.window && mediaKeys.handler) unregisterHotKeys(mediaKeys.window);
    mediaKeys.handler = nullptr;
}

}  // namespace platform
