// The program's resources, compiled in with windres (res/quorrel.rc): the
// cursors and raw data blocks.
#include "platform/win32_window.h"

namespace platform {

namespace win32 {

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

}  // namespace win32

CursorHandle loadCursor(int resourceId) {
    HANDLE cursor = LoadImageA(win32::instance(), MAKEINTRESOURCEA(resourceId), IMAGE_CURSOR, 0, 0,
                               LR_DEFAULTCOLOR);
    return reinterpret_cast<CursorHandle>(cursor);
}

void setCursor(CursorHandle cursor) {
    if (cursor) SetCursor(reinterpret_cast<HCURSOR>(cursor));
}

bool findDataResource(int id, DataResource* out) {
    HINSTANCE instance = win32::instance();
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return false;
    HGLOBAL loaded = LoadResource(instance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    out->data = static_cast<const uint8_t*>(data);
    out->size = SizeofResource(instance, found);
    return true;
}

}  // namespace platform
