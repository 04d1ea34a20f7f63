// A recording fake of the platform layer for unit tests. Tests arrange its
// state (screen, depth, queued messages, resources), run the code under test
// and read back what it did. exitProcess throws fake::ProcessExit.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

struct Message {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

struct Window {
    std::string title;
    int32_t left = 0, top = 0, width = 0, height = 0;
    WindowProc proc = nullptr;
    void* context = nullptr;
    int iconResource = 0;
    bool shown = false;
    bool minimized = false;
    bool covered = false;               // the window system reports it wholly covered
    bool destroyed = false;
    bool layered = false;
    bool shaped = false;                // setWindowShape was called with a mask
    std::vector<uint8_t> shape;         // the last mask, width × height bytes
    int32_t shapeWidth = 0, shapeHeight = 0;
    int presentLayeredCount = 0;
    int paintCount = 0;
    uint8_t lastConstantAlpha = 0;
    std::vector<uint32_t> lastFrame;    // the last frame presented or painted
    struct {
        bool whole = false;
        std::vector<platform::FrameRect> rects;
    } lastChanges;                      // what that frame was said to change
    std::deque<Message> queue;          // delivered by the next pumpMessages
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    platform::MessageBoxKind kind;
};

// A published media status, with its strings copied.
struct MediaRecord {
    platform::MediaPlayback playback;
    int32_t track;
    std::string title;
    std::string artist;
    int64_t lengthMicroseconds;
    int64_t positionMicroseconds;
    double volume;
    std::string artUrl;
    platform::MediaLoop loop;
    bool shuffle;
    bool canPlay;
    bool canSeek;
    uint32_t jumps;
};

struct ProcessExit {
    int status;
};

struct PlatformState {
    platform::ScreenSize screen{1024, 768};
    int32_t displayBits = 32;
    uint32_t systemVersion = 0x0106;
    bool layeredOperations = false;
    const char* displayProblem = nullptr;           // openDisplay fails saying this
    bool windowCreationFails = false;               // createPopupWindow returns null

    std::vector<std::string> calls;                 // names of the calls made, in order
    std::vector<Window*> windows;                   // every window created, owned
    std::vector<int> cursorsLoaded;                 // resource ids
    int currentCursor = 0;                          // resource id of the cursor set last, 0 none
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<MessageBoxRecord> fatalProblems;     // reportFatalProblem's lines and captions
    bool screenSaverEnabled = true;
    uint32_t ticks = 0;
    int64_t monotonicClockSeconds = 0;              // what monotonicClockSeconds answers
    uint32_t sleptMilliseconds = 0;
    std::map<int, std::vector<uint8_t>> dataResources;
    std::vector<int> missingCursors;                // resource ids loadCursor fails for
    std::function<void(WindowHandle)> onDragMove;   // runs inside the window move
    std::function<void(uint32_t)> onSleep;          // runs inside sleepMilliseconds

    // waitForMessages ends at a wake, a queued message, or after this long;
    // the counts below tell which (guarded by the wait's own lock while a
    // wait may run on another thread).
    std::chrono::milliseconds waitLimit{20000};
    std::function<void()> onWait;                   // runs inside waitForMessages, before it waits
    int waits = 0;                                  // waits ended
    int waitsEndedByLimit = 0;                      // of which by waitLimit
    int wakes = 0;                                  // wakeMessageWait calls
    int wakesPending = 0;                           // not yet taken by a wait

    bool mediaAvailable = true;                     // startMediaControls succeeds
    bool mediaStarted = false;                      // started and not stopped
    std::string mediaBusName;                       // of the last start
    bool runningCopy = false;                       // a copy that raiseRunningCopy finds and raises
    platform::MediaRequestHandler mediaHandler = nullptr;
    platform::MediaPositionSource mediaPosition = nullptr;  // of the last start
    std::vector<MediaRecord> mediaStatuses;         // every publishMediaStatus, in order
};

PlatformState& state();
void reset();  // frees the windows and restores every default

// Runs `read` on the state under the wait's lock: for a test that reads the
// wait's counts while another thread may wait or wake.
void withWaitLock(const std::function<void(PlatformState&)>& read);

Window* windowOf(WindowHandle handle);
WindowHandle handleOf(Window* window);
Window* lastWindow();  // the window created last, or null

}  // namespace fake
