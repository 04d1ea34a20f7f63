/*
 * Shows the player's frames along one of two routes, picked by layeredInUse: handing the pixels to
 * the platform with their alpha, or painting them opaque inside a clipped outline. create makes
 * the window with the record as its context and settles the route; present then shows frames, and
 * skinWindowProc finds the record again through that context. On the region route present leaves
 * the frame and its changes in the record, and the procedure paints from there. destroy leaves
 * layeredAllowed as it stands, so the route carries over to the next create.
 */
#include "window/skin_window.h"

#include <vector>

#include "window/first_frame_note.h"
#include "window/layered_ops.h"
#include "window/skin_shape.h"

bool SkinWindow::layeredInUse() const {
    return layeredOps.updateLayeredWindow && layeredOps.setLayeredWindowAttributes && layeredAllowed;
}

bool SkinWindow::create(const char* title, int32_t width, int32_t height, int32_t alpha,
                           const Image* mask, uint32_t keyColor, InputHandler handler, void* handlerContext) {
    inputHandler = handler;
    inputContext = handlerContext;
    constantAlpha = alpha;
    // Skipped when the caller has cleared layeredAllowed; the region path is then certain,
    // whatever the system offers.
    if (layeredAllowed) lookUpLayeredWindowOps(layeredOps);

    // A popup has no frame: its outer size is the frame size.
    windowWidth = width;
    windowHeight = height;
    clientWidth = width;
    clientHeight = height;

    // Centred; a window larger than the screen gets a negative position.
    platform::ScreenSize screen = platform::screenSize();
    // The shift rounds down for negative differences too: 200 - 251 = -51 gives -26, where
    // dividing by 2 would give -25.
    windowLeft = (screen.width - windowWidth) >> 1;
    windowTop = (screen.height - windowHeight) >> 1;

    windowHandle = platform::createPopupWindow(title, windowLeft, windowTop, windowWidth, windowHeight,
                                               skinWindowProc, this, windowIconResource);

    // A display that cannot carry per-pixel alpha takes the region path even
    // where the layered operations exist.
    displayBits = platform::displayBits();
    // Must come before the shape and layered steps below, which ask layeredInUse. Nothing here
    // sets the flag again, so a caller that wants the layered path back sets it before the next
    // create.
    if (displayBits < 32) layeredAllowed = false;

    if (!keepScreenSaver) platform::setScreenSaverEnabled(false);

    if (mask && !layeredInUse()) {
        std::vector<uint8_t> inside;
        if (buildSkinShape(mask, keyColor, clientWidth, clientHeight, &inside))
            platform::setWindowShape(windowHandle, inside.data(), clientWidth, clientHeight);
        else
            platform::setWindowShape(windowHandle, nullptr, 0, 0);
    }
    if (layeredInUse()) platform::setWindowLayered(windowHandle, true);

    platform::showWindow(windowHandle, platform::ShowMode::Normal);
    return windowHandle != nullptr;
}

void SkinWindow::present(uint32_t* pixels, platform::FrameChanges changes) {
    currentFrame = pixels;
    if (layeredInUse()) {
        // The flip is done in the caller's buffer, so presenting the same untouched buffer twice
        // would flip it back.
        if (invertAlpha && pixels) {
            size_t count = static_cast<size_t>(clientWidth) * static_cast<size_t>(clientHeight);
            for (size_t i = 0; i < count; i++) pixels[i] ^= 0xFF000000u;  // A becomes 255 - A
            changes = {};
        }
        platform::presentLayered(windowHandle, pixels, clientWidth, clientHeight,
                                 static_cast<uint8_t>(constantAlpha & 0xFF), changes);
    } else if (changes.whole || changes.count > 0) {
        // Painted by skinWindowProc before the send returns.
        paintChanges = changes;
        platform::sendMessage(windowHandle, WM_PAINT, 0, 0);
        // Back to whole, so that a later paint request from the system repaints the full frame and
        // not just the last change.
        paintChanges = {};
    }
    // Reached even when nothing was painted: an unchanged frame still handles messages and takes
    // its pause.
    noteFramePresented(firstFrame);
    platform::pumpMessages(windowHandle);
    platform::sleepMilliseconds(platform::framePauseMilliseconds);
}

void SkinWindow::minimize() { platform::showWindow(windowHandle, platform::ShowMode::Minimized); }

void SkinWindow::raise() { platform::showWindow(windowHandle, platform::ShowMode::Restored); }

bool SkinWindow::seen() const { return platform::windowSeen(windowHandle); }

void SkinWindow::waitForMessages() { platform::waitForMessages(windowHandle); }

void SkinWindow::pumpMessages() { platform::pumpMessages(windowHandle); }

void SkinWindow::destroy() {
    currentFrame = nullptr;
    displayBits = 0;
    platform::destroyWindow(windowHandle);
    windowHandle = nullptr;
    if (!keepScreenSaver) platform::setScreenSaverEnabled(true);
}

int32_t skinWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SkinWindow* skin = static_cast<SkinWindow*>(platform::windowContext(window));
    if (skin && skin->inputHandler) {
        int32_t result = skin->inputHandler(skin->inputContext, window, message, wParam, lParam);
        if (result != 0) return result;
    }
    switch (message) {
    case WM_PAINT:
        if (skin && skin->currentFrame && !skin->layeredInUse())
            platform::paintOpaque(window, skin->currentFrame, skin->clientWidth, skin->clientHeight,
                                  skin->paintChanges);
        return 0;
    case WM_KEYDOWN:
        // Only the low byte is compared: 0x511B & 0xFF is 0x1B, which is Escape.
        if ((wParam & 0xFF) == VK_ESCAPE && skin && skin->escapeCloses) {
            skin->destroy();
            platform::exitProcess(0);
        }
        return 0;
    case WM_CLOSE:
        if (skin) skin->destroy();
        platform::exitProcess(0);
    default:
        return platform::defaultWindowProc(window, message, wParam, lParam);
    }
}
