// The platform layer over SDL2 (and X11 where SDL offers no call).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "res/resources.h"

namespace platform {

// Window functions are filled in with the skinned window; until then a window
// cannot be created.
ScreenSize screenSize() { return {0, 0}; }
int32_t displayBits() { return 24; }
uint32_t systemVersion() { return 0x0106; }
bool hasLayeredOperation(const char*) { return false; }
WindowHandle createPopupWindow(const char*, int32_t, int32_t, int32_t, int32_t, WindowProc, int) {
    return nullptr;
}
void destroyWindow(WindowHandle) {}
void showWindow(WindowHandle, ShowMode) {}
void setWindowShape(WindowHandle, const uint8_t*, int32_t, int32_t) {}
void setWindowLayered(WindowHandle, bool) {}
void presentLayered(WindowHandle, const uint32_t*, int32_t, int32_t, uint8_t) {}
void paintOpaque(WindowHandle, const uint32_t*, int32_t, int32_t) {}
int32_t sendMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
void pumpMessages(WindowHandle) {}
int32_t defaultWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
CursorHandle loadCursor(int) { return nullptr; }
void setCursor(CursorHandle) {}

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);  // no display: say it on the console
}

void setScreenSaverEnabled(bool enabled) {
    if (enabled) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void sleepMilliseconds(uint32_t milliseconds) { SDL_Delay(milliseconds); }
uint32_t tickCount() { return SDL_GetTicks(); }
void exitProcess(int status) { std::_Exit(status); }

bool findDataResource(int id, DataResource* out) {
    const RawResource* r = findRawResource(id);
    if (!r) return false;
    out->data = r->data;
    out->size = r->size;
    return true;
}

}  // namespace platform
