// The program's resources, compiled in with windres (res/quorrel.rc): the
// cursors and raw data blocks. A cursor is shown at the display scale of the
// monitor under the pointer: at scale 1 the cursor resource, above it the
// same pixel art (res/) enlarged by whole pixels, made once for each scale.
#include "platform/win32_window.h"

#include "platform/display_scale.h"
#include "res/resources.h"

struct PlatformCursor {
    int resource = 0;
    HCURSOR byScale[platform::maxDisplayScale + 1] = {};
};

namespace platform {

namespace win32 {

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

}  // namespace win32

namespace {

// The cursor's pixel art with each pixel a square of scale × scale; null
// when the picture is missing or the system refuses.
HCURSOR enlargedCursor(int resource, int32_t scale) {
    const PictureResource* picture = nullptr;
    if (findPictureResources(resource, &picture) == 0 || !picture->pixels) return nullptr;
    const int32_t width = picture->width * scale, height = picture->height * scale;
    FrameBitmapInfo info;
    win32::describeFrame(&info, width, height);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
    // The mask is ignored where the colour bitmap has alpha, but must be there.
    std::vector<uint8_t> maskBits(static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height), 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
    HCURSOR cursor = nullptr;
    if (colour && bits && mask) {
        enlargePicture(picture->pixels, picture->width, picture->height, scale, bits,
                       static_cast<size_t>(width) * sizeof(uint32_t));
        ICONINFO icon = {FALSE, static_cast<DWORD>(picture->hotX * scale), static_cast<DWORD>(picture->hotY * scale),
                         mask, colour};
        cursor = reinterpret_cast<HCURSOR>(CreateIconIndirect(&icon));
    }
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return cursor;
}

}  // namespace

CursorHandle loadCursor(int resourceId) {
    HANDLE loaded = LoadImageA(win32::instance(), MAKEINTRESOURCEA(resourceId), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR);
    if (!loaded) return nullptr;
    auto* cursor = new PlatformCursor;
    cursor->resource = resourceId;
    cursor->byScale[1] = static_cast<HCURSOR>(loaded);
    return cursor;
}

void setCursor(CursorHandle cursor) {
    if (!cursor) return;
    POINT pointer = {0, 0};
    GetCursorPos(&pointer);
    const int32_t scale = win32::scaleAt(pointer);
    if (!cursor->byScale[scale]) cursor->byScale[scale] = enlargedCursor(cursor->resource, scale);
    SetCursor(cursor->byScale[scale] ? cursor->byScale[scale] : cursor->byScale[1]);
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
