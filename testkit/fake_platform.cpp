/*
 * Answers the platform layer's calls from one shared state object instead of a real window system.
 * A test sets fields of that state, runs its code, then reads the log of call names and the values
 * the calls left behind. Windows are plain heap objects whose address serves as the handle, and
 * messages reach their procedures directly or through a queue each window holds. Only the message
 * wait is built for a second thread: it has a lock and a signal of its own, while the rest of the
 * state is used without locking.
 */
#include "testkit/fake_platform.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace fake {

namespace {
// Built on first use, so the state exists even for a caller that runs during static
// initialisation.
PlatformState& stateStorage() {
    static PlatformState instance;
    return instance;
}

// The wait's lock and its signal, beside the state (which a reset assigns anew).
std::mutex& waitMutex() {
    // A mutex cannot be assigned, so as a member of PlatformState it would rule out the assignment
    // that reset relies on.
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& waitSignal() {
    static std::condition_variable signal;
    return signal;
}
}  // namespace

PlatformState& state() { return stateStorage(); }

// The lock is not recursive: `read` must not call wakeMessageWait, waitForMessages or withWaitLock
// itself, or it would deadlock.
void withWaitLock(const std::function<void(PlatformState&)>& read) {
    std::lock_guard<std::mutex> lock(waitMutex());
    read(state());
}

void reset() {
    // This is where windows are freed, so handles kept from before a reset dangle afterwards. No
    // lock is taken, so no other thread may be waiting or waking meanwhile.
    for (Window* w : state().windows) delete w;
    state() = PlatformState{};
}

// The handle is the window's address in another type, so a null handle turns into a null window,
// which the callers test for.
Window* windowOf(WindowHandle handle) { return reinterpret_cast<Window*>(handle); }
WindowHandle handleOf(Window* window) { return reinterpret_cast<WindowHandle>(window); }
Window* lastWindow() { return state().windows.empty() ? nullptr : state().windows.back(); }

}  // namespace fake

namespace platform {

using fake::state;
using fake::windowOf;

ScreenSize screenSize() {
    state().calls.push_back("screenSize");
    return state().screen;
}

int32_t displayBits() {
    state().calls.push_back("displayBits");
    return state().displayBits;
}

uint32_t systemVersion() {
    state().calls.push_back("systemVersion");
    return state().systemVersion;
}

bool hasLayeredOperation(const char* name) {
    state().calls.push_back(std::string("hasLayeredOperation ") + name);
    return state().layeredOperations;
}

bool openDisplay(const char** problem) {
    state().calls.push_back("openDisplay");
    if (!state().displayProblem) return true;
    if (problem) *problem = state().displayProblem;
    return false;
}

WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width,
                               int32_t height, WindowProc proc, void* context, int iconResource) {
    state().calls.push_back("createPopupWindow");
    // The call is logged before this check, so a refused creation still shows up in the log,
    // though no window is added.
    if (state().windowCreationFails) return nullptr;
    auto* w = new fake::Window;
    w->title = title ? title : "";
    w->left = left;
    w->top = top;
    w->width = width;
    w->height = height;
    w->proc = proc;
    w->context = context;
    w->iconResource = iconResource;
    state().windows.push_back(w);
    return fake::handleOf(w);
}

void* windowContext(WindowHandle window) { return window ? windowOf(window)->context : nullptr; }

void destroyWindow(WindowHandle window) {
    state().calls.push_back("destroyWindow");
    // Only a mark: the object stays in the list until reset, so a test can still inspect a window
    // after its destruction.
    if (window) windowOf(window)->destroyed = true;
}

void showWindow(WindowHandle window, ShowMode mode) {
    // Indexed by the numeric value of the mode, so the names must stand in the order of ShowMode's
    // values.
    const char* const names[] = {"showWindow normal", "showWindow minimized", "showWindow restored"};
    state().calls.push_back(names[static_cast<int>(mode)]);
    if (!window) return;
    windowOf(window)->shown = true;
    windowOf(window)->minimized = mode == ShowMode::Minimized;
}

void setWindowShape(WindowHandle window, const uint8_t* inside, int32_t width, int32_t height) {
    state().calls.push_back("setWindowShape");
    fake::Window* w = windowOf(window);
    if (!w) return;
    w->shaped = inside != nullptr;
    w->shapeWidth = inside ? width : 0;
    w->shapeHeight = inside ? height : 0;
    // A null mask gives an empty range and clears the stored shape; a 4 × 3 mask copies 12 bytes.
    // The cast makes the multiplication run in size_t, not in 32 bits.
    w->shape.assign(inside, inside ? inside + static_cast<size_t>(width) * height : inside);
}

void setWindowLayered(WindowHandle window, bool layered) {
    state().calls.push_back("setWindowLayered");
    if (window) windowOf(window)->layered = layered;
}

void presentLayered(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes) {
    state().calls.push_back("presentLayered");
    fake::Window* w = windowOf(window);
    if (!w) return;
    w->presentLayeredCount++;
    w->lastConstantAlpha = constantAlpha;
    // Pixels and change rectangles are copied, so the test can read them after the caller has
    // reused its buffers. Only the last frame is kept; the counter tells how many came.
    w->lastFrame.assign(pixels, pixels + static_cast<size_t>(width) * height);
    w->lastChanges.whole = changes.whole;
    w->lastChanges.rects.assign(changes.rects, changes.rects + changes.count);
}

void paintOpaque(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                 FrameChanges changes) {
    state().calls.push_back("paintOpaque");
    fake::Window* w = windowOf(window);
    if (!w) return;
    w->paintCount++;
    w->lastFrame.assign(pixels, pixels + static_cast<size_t>(width) * height);
    w->lastChanges.whole = changes.whole;
    w->lastChanges.rects.assign(changes.rects, changes.rects + changes.count);
}

int32_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Delivered at once, past the queue and without an entry in the call log. Without a window or
    // a procedure the answer is 0.
    fake::Window* w = windowOf(window);
    if (!w || !w->proc) return 0;
    return w->proc(window, message, wParam, lParam);
}

void pumpMessages(WindowHandle window) {
    state().calls.push_back("pumpMessages");
    fake::Window* w = windowOf(window);
    if (!w) return;
    while (!w->queue.empty()) {
        // The message is copied and removed before its procedure runs, so the procedure may queue
        // more or pump again without meeting this one twice. Whatever it queues is delivered in
        // this same loop, which ends only when the queue is empty.
        fake::Message m = w->queue.front();
        w->queue.pop_front();
        if (w->proc) w->proc(window, m.message, m.wParam, m.lParam);
    }
}

bool windowSeen(WindowHandle window) {
    const fake::Window* w = windowOf(window);
    return w && w->shown && !w->minimized && !w->covered && !w->destroyed;
}

void waitForMessages(WindowHandle window) {
    state().calls.push_back("waitForMessages");
    // Runs before the lock is taken, so the callback may call wakeMessageWait, which needs the
    // same lock.
    if (state().onWait) state().onWait();
    const fake::Window* w = windowOf(window);
    std::unique_lock<std::mutex> lock(fake::waitMutex());
    // The condition is checked before sleeping, so a wake that came earlier ends the wait at once.
    // Queueing a message does not signal by itself. The result is false only if the limit passed
    // with the condition still unmet.
    const bool woken = fake::waitSignal().wait_for(lock, state().waitLimit, [&] {
        return state().wakesPending > 0 || (w && !w->queue.empty());
    });
    state().waits++;
    if (!woken) state().waitsEndedByLimit++;
    // One wait takes all pending wakes: after three wakes and one wait, `wakes` is 3, `waits` 1
    // and `wakesPending` 0.
    state().wakesPending = 0;
}

void wakeMessageWait() {
    {
        // The count changes under the lock, so a waiter cannot miss it between its check and its
        // sleep. The block ends before the signal, so the woken thread need not queue for the
        // lock.
        std::lock_guard<std::mutex> lock(fake::waitMutex());
        state().wakes++;
        state().wakesPending++;
    }
    fake::waitSignal().notify_all();
}

int32_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
    state().calls.push_back("defaultWindowProc " + std::to_string(message));
    // The callback runs inside this call, so the code under test does not continue until the
    // simulated move is over.
    if (message == WM_SYSCOMMAND && wParam == SC_DRAGMOVE && state().onDragMove)
        state().onDragMove(window);
    return 0;
}

CursorHandle loadCursor(int resourceId) {
    state().calls.push_back("loadCursor " + std::to_string(resourceId));
    const auto& missing = state().missingCursors;
    if (std::find(missing.begin(), missing.end(), resourceId) != missing.end()) return nullptr;
    state().cursorsLoaded.push_back(resourceId);
    // The handle is the resource id itself in pointer form, which lets setCursor recover it: id
    // 115 comes back as currentCursor 115, and a null handle as 0.
    return reinterpret_cast<CursorHandle>(static_cast<intptr_t>(resourceId));
}

void setCursor(CursorHandle cursor) {
    state().currentCursor = static_cast<int>(reinterpret_cast<intptr_t>(cursor));
}

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    state().calls.push_back("showMessageBox");
    state().messageBoxes.push_back({text ? text : "", caption ? caption : "", kind});
}

void reportFatalProblem(const char* line, const char* caption) {
    state().calls.push_back("reportFatalProblem");
    state().fatalProblems.push_back({line ? line : "", caption ? caption : "", MessageBoxKind::Error});
    std::fprintf(stderr, "%s\n", line ? line : "");
    std::fflush(stderr);
}

void setScreenSaverEnabled(bool enabled) {
    state().calls.push_back(enabled ? "screenSaver on" : "screenSaver off");
    state().screenSaverEnabled = enabled;
}

bool startMediaControls(const MediaIdentity& identity, MediaRequestHandler handler, MediaPositionSource position) {
    state().calls.push_back("startMediaControls");
    // A refused start leaves the handler, position source and bus name as they were.
    if (!state().mediaAvailable) return false;
    state().mediaStarted = true;
    state().mediaBusName = identity.busName ? identity.busName : "";
    state().mediaHandler = handler;
    state().mediaPosition = position;
    return true;
}

bool raiseRunningCopy(const MediaIdentity& identity) {
    state().calls.push_back(std::string("raiseRunningCopy ") + (identity.busName ? identity.busName : ""));
    return state().runningCopy;
}

void publishMediaStatus(const MediaStatus& s) {
    // The values fill MediaRecord by position, so their order must follow its fields. Null strings
    // are stored as empty ones.
    state().mediaStatuses.push_back({s.playback, s.track, s.title ? s.title : "", s.artist ? s.artist : "",
                                     s.lengthMicroseconds, s.positionMicroseconds, s.volume,
                                     s.artUrl ? s.artUrl : "", s.loop, s.shuffle, s.canPlay, s.canSeek, s.jumps});
}

void stopMediaControls() {
    state().calls.push_back("stopMediaControls");
    state().mediaStarted = false;
    state().mediaHandler = nullptr;
    state().mediaPosition = nullptr;
}

void sleepMilliseconds(uint32_t milliseconds) {
    // No real time passes; the clock is moved instead. From tick 100, a sleep of 16 makes
    // tickCount answer 116, and onSleep already sees that new time.
    state().sleptMilliseconds += milliseconds;
    state().ticks += milliseconds;
    if (state().onSleep) state().onSleep(milliseconds);
}

uint32_t tickCount() { return state().ticks; }
int64_t monotonicClockSeconds() { return state().monotonicClockSeconds; }

void exitProcess(int status) {
    state().calls.push_back("exitProcess " + std::to_string(status));
    // Throwing leaves the code under test without ending the test program. ProcessExit does not
    // derive from std::exception, so a handler for that type will not swallow it.
    throw fake::ProcessExit{status};
}

bool findDataResource(int id, DataResource* out) {
    auto it = state().dataResources.find(id);
    if (it == state().dataResources.end()) return false;
    // Points into the stored vector, so the data is valid only until the test changes that entry
    // or resets. For an unknown id `out` is left untouched.
    out->data = it->second.data();
    out->size = static_cast<uint32_t>(it->second.size());
    return true;
}

}  // namespace platform
