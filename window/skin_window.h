// The player's one window: a borderless popup the size of the skin, centred on
// the screen, shaped by the skin. Finished frames are shown either with their
// own per-pixel alpha and a whole-window opacity (the layered path), or copied
// opaque into a window clipped to the shape of the mask picture (the region
// path). Every present also handles all waiting messages and sleeps a frame's
// pause (platform::framePauseMilliseconds).
#pragma once

#include <cstdint>

#include "platform/frame_pause.h"
#include "platform/platform.h"
#include "window/first_frame_note.h"
#include "window/layered_ops.h"

struct Image;

// An input handler: offered every message of the window with the context it
// was given; a non-zero result ends the handling of the message.
using InputHandler = int32_t (*)(void* context, WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);

// The resource number of the window icon.
constexpr int windowIconResource = 110;

class SkinWindow {
public:
    // Creates and shows the window. `title` names the window; `width` and
    // `height` are the frame size; `mask` (may be null) shapes the window on the
    // region path: its pixels that differ from `keyColor` in all 32 bits belong
    // to the window. `inputHandler` (may be null) is offered every message,
    // with `inputContext`, before the window's own handling. True when the
    // window was made; the steps after the creation run either way.
    bool create(const char* title, int32_t width, int32_t height, int32_t constantAlpha,
                   const Image* mask, uint32_t keyColor, InputHandler inputHandler,
                   void* inputContext = nullptr);

    // Shows a frame of clientWidth × clientHeight pixels, pumps the window's
    // messages and sleeps. `changes` says where it differs from the frame
    // presented before (platform::FrameChanges); a frame that changed nothing
    // is not painted at all on the region path. The caller keeps the buffer
    // alive until the next present or destroy. With invertAlpha set the
    // buffer's alpha bytes are inverted in place on the layered path, and the
    // frame counts as changed as a whole. Nothing it does reports a failure: a
    // frame that did not reach the screen is followed by the next.
    void present(uint32_t* pixels, platform::FrameChanges changes = {});

    void minimize();
    // Restores a minimised window and activates it (platform::ShowMode::Restored).
    void raise();

    // Whether anything of the window can be seen (platform::windowSeen): while
    // it cannot, the frame loop shows no frames.
    bool seen() const;

    // Sleeps until a window message, a request of the media controls or a
    // wake (platform::wakeMessageWait) comes; the caller then pumps.
    void waitForMessages();

    // Handles every waiting message of the window, as present does.
    void pumpMessages();

    // Releases the window; the record may be created again.
    void destroy();

    // Both layered operations were found and layeredAllowed is set.
    bool layeredInUse() const;

    InputHandler inputHandler = nullptr;
    void* inputContext = nullptr;
    WindowHandle windowHandle = nullptr;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    uint32_t* currentFrame = nullptr;  // not owned
    // What the paint that present asks for shows; whole for the window
    // system's own paint requests.
    platform::FrameChanges paintChanges;
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    bool layeredAllowed = true;  // the layered path may be taken; create clears it on a shallow display
    // Switches the player leaves at their defaults, for the window's own
    // tests: Escape ends the process, the screen saver is left alone, the
    // layered path's alpha bytes are inverted.
    bool escapeCloses = true;
    bool keepScreenSaver = false;
    int32_t constantAlpha = 0;  // only the low byte is used
    bool invertAlpha = false;
    int32_t displayBits = 0;
    // Looked up by create; what was found once stays for the record's life.
    LayeredWindowOps layeredOps;
    FirstFrameNote firstFrame;  // taken by the first present
};

// The window procedure of every SkinWindow, which it serves through the
// platform window's context: offers the message to the input handler, then
// paints, ends the process on Escape or a close request, and passes the rest on.
int32_t skinWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
