// The window-system calls of platform.h that each Linux display backend
// implements in a namespace of its own (platform::x11, platform::wayland).
// This header has no guard: linux_display_driver.h includes it once inside
// each backend's namespace, so the calls are listed here only.
bool openDisplay(const char** problem);
ScreenSize screenSize();
int32_t displayBits();
bool hasLayeredOperation(const char* name);
WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width, int32_t height,
                               WindowProc proc, void* context, int iconResource);
void* windowContext(WindowHandle window);
void destroyWindow(WindowHandle window);
void showWindow(WindowHandle window, ShowMode mode);
void setWindowShape(WindowHandle window, const uint8_t* inside, int32_t width, int32_t height);
void setWindowLayered(WindowHandle window, bool layered);
void presentLayered(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes);
void paintOpaque(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges changes);
int32_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void pumpMessages(WindowHandle window);
bool windowSeen(WindowHandle window);
void waitForMessages(WindowHandle window);
int32_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
CursorHandle loadCursor(int resourceId);
void setCursor(CursorHandle cursor);
void showMessageBox(const char* text, const char* caption, MessageBoxKind kind);
void setScreenSaverEnabled(bool enabled);
void sleepMilliseconds(uint32_t milliseconds);
