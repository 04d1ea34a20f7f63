// The platform layer: the window system, input, cursors, message boxes, timing,
// process control and the program's embedded resources, as the player uses them.
//
// Window messages keep the numbering and parameter packing that the player's
// window procedures are written against, so those procedures can be tested by
// feeding them messages. Each platform implements this header in files of its
// own beside it: linux_*.cpp over SDL2 and X11 (the window record they share is
// in linux_window.h), win32_*.cpp over USER32, GDI32 and KERNEL32 (record in
// win32_window.h, which includes this header before windows.h, whose macros
// carry the same message names and values); testkit/fake_platform.cpp is a
// recording fake for tests. Nothing above this folder includes a window
// system's headers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Message codes delivered to a window procedure.
enum WindowMessage : uint32_t {
    WM_ACTIVATE = 0x0006,       // wParam low 16 bits: 0 deactivated, non-zero activated
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_DISPLAYCHANGE = 0x007E,
    WM_KEYDOWN = 0x0100,        // wParam: virtual-key code; lParam: KeyShift while a Shift key is down
    WM_SYSCOMMAND = 0x0112,     // wParam: SC_DRAGMOVE starts the window move
    WM_MOUSEMOVE = 0x0200,      // wParam: MK_LBUTTON while the left button is down
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
};

constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t VK_ESCAPE = 0x1B;
constexpr uintptr_t VK_SPACE = 0x20;
constexpr uintptr_t VK_LEFT = 0x25;
constexpr uintptr_t VK_UP = 0x26;
constexpr uintptr_t VK_RIGHT = 0x27;
constexpr uintptr_t VK_DOWN = 0x28;
constexpr uintptr_t SC_DRAGMOVE = 0xF012;
constexpr intptr_t KeyShift = 0x1;  // in a WM_KEYDOWN's lParam

// Pointer messages carry x in the low and y in the high 16 bits of lParam,
// each a signed 16-bit number in window client pixels.
constexpr intptr_t makePointParam(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}
constexpr int pointParamX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
constexpr int pointParamY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

struct PlatformWindow;
using WindowHandle = PlatformWindow*;
using WindowProc = int32_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam);

struct PlatformCursor;
using CursorHandle = PlatformCursor*;

namespace platform {

// --- Display -----------------------------------------------------------------

// Connects to the display, once, and readies the window system. False when
// no window can be shown there, with `problem` set to a short phrase saying
// why (for example "DISPLAY is not set"). (Windows: the desktop is always
// there; true.)
bool openDisplay(const char** problem);

struct ScreenSize {
    int32_t width;
    int32_t height;
};
ScreenSize screenSize();

// Colour depth of the display in bits per pixel (32 when windows can carry
// per-pixel alpha). Linux: 32 under a compositing manager with a 32-bit visual,
// else the desktop mode's depth. Windows: the screen's bits per pixel.
int32_t displayBits();

// The system version word: major version in the low byte, minor in the next.
// Windows: the real version (layered windows exist from major version 5).
// Linux has no such number and answers a fixed 6.1, so the version never
// stands in the way and hasLayeredOperation alone decides.
uint32_t systemVersion();

// Whether the named layered-window operation ("UpdateLayeredWindow",
// "SetLayeredWindowAttributes") is available. Windows: whether the system
// exports it. Linux: true only where the display can show a window with
// per-pixel alpha (a compositing manager and a 32-bit visual); other names false.
bool hasLayeredOperation(const char* name);

// --- Windows -----------------------------------------------------------------

// Creates a borderless popup window (not yet shown) whose messages go to `proc`.
// `context` stays with the window for its procedure to find (windowContext),
// from the first message on. `iconResource` names the picture resource used
// as the window's icon. Null when the window cannot be made.
WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width,
                               int32_t height, WindowProc proc, void* context, int iconResource);
// The `context` the window was made with; null for a null handle.
void* windowContext(WindowHandle window);
void destroyWindow(WindowHandle window);

// Restored: a minimised window comes back and the window is activated, as a
// click on its taskbar entry does (a visible one is only activated).
enum class ShowMode { Normal, Minimized, Restored };
void showWindow(WindowHandle window, ShowMode mode);

// Shapes the window: `inside` holds width × height bytes, row by row, non-zero
// for pixels that belong to the window. Null restores the full rectangle.
void setWindowShape(WindowHandle window, const uint8_t* inside, int32_t width, int32_t height);

// Marks the window as showing per-pixel alpha (the layered path). Windows: the
// layered extended style. Linux: takes effect only on a window made on the
// 32-bit visual; otherwise frames stay opaque.
void setWindowLayered(WindowHandle window, bool layered);

// A rectangle of a frame's pixels; right and bottom exclusive.
struct FrameRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
};

// The part of `r` inside a width × height frame; {} when none.
inline FrameRect clipRect(FrameRect r, int32_t width, int32_t height) {
    const FrameRect inside{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
                           std::min(r.bottom, height)};
    return inside.empty() ? FrameRect{} : inside;
}

// The smallest rectangle holding both; an empty one counts as none.
inline FrameRect uniteRects(FrameRect a, FrameRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// What a frame changed against the frame handed over before it, on the same
// window: the rectangles outside which every pixel repeats it (`rects`,
// `count` of them, may overlap), or anything (`whole`). The window shows the
// whole frame anyway where its own picture is not the last frame's: its first
// frame, after the window system lost its content, after a change of
// `constantAlpha`. Nothing changed (no rectangle, not whole, the same
// opacity): nothing is sent to the window system.
struct FrameChanges {
    const FrameRect* rects = nullptr;
    int32_t count = 0;
    bool whole = true;
};

// Shows a frame of 0xAARRGGBB pixels (rows top-down, stride = width) with its
// colour premultiplied by alpha, weighted per pixel by alpha and as a whole
// by `constantAlpha`. Layered windows only.
void presentLayered(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes = {});

// Copies a frame 1:1 and opaque into the window (alpha bytes are ignored).
void paintOpaque(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                 FrameChanges changes = {});

// Calls the window's procedure with the message at once and returns its result.
int32_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Delivers every waiting message of the window to its procedure, then returns.
void pumpMessages(WindowHandle window);

// Whether anything of the window can be seen: false while it is minimised or
// hidden, and on Linux while the X server reports it wholly covered by other
// windows. (Windows: shown and not iconic.) Linux: as the last pump left it.
bool windowSeen(WindowHandle window);

// Sleeps until something comes for the window: a window message, a request
// of the media controls, or a wake (wakeMessageWait); returns at once when
// one came since the last pump. Waits without a time limit: the caller pumps
// after it returns.
void waitForMessages(WindowHandle window);

// Ends the waitForMessages in progress, or makes the next one return at once.
// Any thread may call it, the sound output's included.
void wakeMessageWait();

// Default handling. WM_SYSCOMMAND with SC_DRAGMOVE moves the window with the
// pointer until the left button is released, then returns. Windows: the
// system's own default procedure and move loop. Linux: this layer's move loop;
// every other message is ignored.
int32_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam);

// --- Cursors, message boxes, screen saver ----------------------------------------

// Loads a cursor from a picture resource (with its hot spot); null if missing.
CursorHandle loadCursor(int resourceId);
void setCursor(CursorHandle cursor);

enum class MessageBoxKind { Ok, Error };
// Shows a blocking message box with an OK button and returns when it is dismissed.
void showMessageBox(const char* text, const char* caption, MessageBoxKind kind);
// Says why the program ends before it could show its window: `line` (no
// line ending) goes to standard error; on Windows also into an error box
// with `caption`, since a program started from the desktop has no console.
void reportFatalProblem(const char* line, const char* caption);

void setScreenSaverEnabled(bool enabled);

// --- Media controls ------------------------------------------------------------------
// The desktop's media player interface: on Linux MPRIS 2 on the session bus,
// served by pumpMessages without blocking; where there is none (no session
// bus) startMediaControls answers false and the rest do nothing. On Windows
// the keyboard's media keys (system-wide hot keys where free, else while the
// window is active) and WM_APPCOMMAND make the requests; the volume keys
// step the volume last published.

enum class MediaRequest {
    Play, Pause, PlayPause, Stop, Next, Previous, SetVolume, Quit, Seek, SetPosition, Raise, SetLoop, SetShuffle
};
// The repeat choice: none (MPRIS "None"; X11 takes that name), the tune
// playing, the whole list.
enum class MediaLoop { NoRepeat, Track, Playlist };
// Called from inside pumpMessages; `value` for SetVolume the volume, a number
// (a request with one that is not is refused), meant 0 to 1 but not clamped;
// for Seek the seconds to move by, + or -; for SetPosition the seconds from
// the current tune's start, within its length; for SetLoop a MediaLoop's
// number; for SetShuffle 1 on, 0 off.
using MediaRequestHandler = void (*)(MediaRequest request, double value);

enum class MediaPlayback { Stopped, Playing, Paused };

// What the player shows the desktop. The strings are copied.
struct MediaStatus {
    MediaPlayback playback = MediaPlayback::Stopped;
    int32_t track = 0;                 // index of the tune in the playlist
    const char* title = "";
    const char* artist = "";
    int64_t lengthMicroseconds = 0;    // of the current tune; 0 unknown
    int64_t positionMicroseconds = 0;
    double volume = 0;                 // 0 to 1
    const char* artUrl = "";           // a file:// URL of the player's picture; "" none
    MediaLoop loop = MediaLoop::Playlist;
    bool shuffle = false;
    bool canPlay = true;               // there is music to play
    bool canSeek = true;               // and it has a length to seek in
    // Jumps of the position so far (seeks, changes of tune, a stop's
    // rewind): a change announces the position.
    uint32_t jumps = 0;
};
// Where the media controls read the position (microseconds into the tune)
// whenever they are asked for it, so that it is that moment's.
using MediaPositionSource = int64_t (*)();

struct MediaIdentity {
    const char* busName;       // the last part of the bus name, "quorrel"
    const char* identity;      // the player's name for people
    const char* desktopEntry;  // the desktop entry's name without ".desktop"
};

// Offers the interface when the desktop has one; says nothing when not.
// Never waits: on Linux, true once the bus is connected and the name asked
// for, the interface then offered when the bus answers.
bool startMediaControls(const MediaIdentity& identity, MediaRequestHandler handler,
                        MediaPositionSource position = nullptr);
// Asks a copy of the player already running in this session to come forward
// (Raise, as ShowMode::Restored): on Linux over the session bus, to the name
// `identity.busName` took; on Windows to the window of the class named
// `identity.identity`. True when it did; false when none runs, or none
// answered within RunningCopyWaitMilliseconds, which is as long as it waits.
constexpr uint32_t RunningCopyWaitMilliseconds = 1000;
bool raiseRunningCopy(const MediaIdentity& identity);
// Makes `status` the state the desktop sees, announcing what changed.
void publishMediaStatus(const MediaStatus& status);
void stopMediaControls();

// --- Time and process --------------------------------------------------------------

// Called first thing: sets up the heap for a fast start. Linux: the heap takes
// blocks of up to 32 MB itself and grows on 2 MB pages, since start-up
// touches thousands of small pages and each page fault is costly on a virtual
// machine; one fault now maps a huge page. Windows: nothing.
void prepareHeap();

void sleepMilliseconds(uint32_t milliseconds);
uint32_t tickCount();  // milliseconds since an arbitrary start; wraps
// Whole seconds since an arbitrary start, on a clock that a change of the
// system's time does not move and a suspend does not advance: Linux
// CLOCK_MONOTONIC, Windows the unbiased interrupt time.
int64_t monotonicClockSeconds();
[[noreturn]] void exitProcess(int status);

// The folder that holds the running program's file, ending in a path
// separator; empty when it cannot be told. The data packages are looked for
// there. (Linux: the folder of /proc/self/exe; Windows: of GetModuleFileName.)
const char* programFolder();

// --- Embedded resources ------------------------------------------------------------

struct DataResource {
    const uint8_t* data;
    uint32_t size;
};
// Finds a raw data resource compiled into the program; false when absent.
// Windows: a resource of the executable. Linux: the tables of res/.
bool findDataResource(int id, DataResource* out);

}  // namespace platform
