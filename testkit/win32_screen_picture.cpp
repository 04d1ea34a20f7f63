// Reading a window's pixels back from the screen: a copy of its rectangle of
// the screen's device context into a DIB section.
#include "testkit/win32_screen_picture.h"

#include <cstdio>
#include <cstdlib>

std::vector<uint32_t> readScreenPicture(HWND window) {
    RECT at;
    if (!GetWindowRect(window, &at)) return {};
    const int32_t width = at.right - at.left, height = at.bottom - at.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    // When the section cannot be created the branch is skipped: the result stays empty and both
    // device contexts are still released below.
    if (HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        // The old bitmap is kept so that it can be selected back, since a bitmap must not be
        // deleted while a device context holds it.
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // CAPTUREBLT takes layered windows in too.
        BitBlt(memory, 0, 0, width, height, screen, at.left, at.top, SRCCOPY | CAPTUREBLT);
        // GDI may queue the copy; without the flush, reading the section's memory directly could
        // see pixels from before it.
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
        // The fourth byte of a BI_RGB pixel has no defined value, so it is cleared to compare as
        // 0x00RRGGBB.
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

std::string pictureDifference(const std::vector<uint32_t>& seen, const std::vector<uint32_t>& expected,
                              int32_t width, int step) {
    // Checked first, because the loop below indexes both pictures by the positions of `seen`.
    if (seen.size() != expected.size())
        return "a picture of " + std::to_string(seen.size()) + " pixels, not " + std::to_string(expected.size());
    for (size_t i = 0; i < seen.size(); i++)
        for (int shift : {0, 8, 16}) {
            const int channel = static_cast<int>((seen[i] >> shift) & 0xFF);
            // The step itself is still allowed: 0x80 against 0x83 passes with a step of 3 and is
            // reported with 2.
            if (std::abs(channel - static_cast<int>((expected[i] >> shift) & 0xFF)) <= step) continue;
            char text[96];
            std::snprintf(text, sizeof text, "pixel %d,%d: %06X shown, %06X expected", static_cast<int>(i % width),
                          static_cast<int>(i / width), static_cast<unsigned>(seen[i]),
                          static_cast<unsigned>(expected[i]));
            return text;
        }
    return {};
}
