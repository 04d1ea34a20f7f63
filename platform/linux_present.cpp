// Showing frames: each pixel converted (made opaque, or scaled by the whole
// window's opacity), enlarged by the display scale and copied into the SDL
// window surface.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/display_scale.h"
#include "platform/linux_window.h"

namespace platform {

namespace {

// Copies a frame into the window surface, each pixel passed through `convert`
// and enlarged to a square of scale × scale surface pixels, and shows it (SDL
// puts the surface on the window with the X shared-memory extension, or with
// XPutImage). The frame and the window may differ in size; the overlap is
// copied.
template <typename Convert>
void showFrame(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
               Convert convert) {
    if (!window || !window->sdl || !pixels || width <= 0 || height <= 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (!surface) return;
    const int32_t scale = linux_layer::displayScale();
    const int32_t rows = std::min(height, surface->h / scale);
    const int32_t columns = std::min(width, surface->w / scale);
    const size_t rowBytes = static_cast<size_t>(columns) * static_cast<size_t>(scale) * sizeof(uint32_t);
    const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                        surface->format->format == SDL_PIXELFORMAT_RGB888;
    if (!direct) window->row.resize(static_cast<size_t>(columns) * static_cast<size_t>(scale));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    uint8_t* target = static_cast<uint8_t*>(surface->pixels);
    for (int32_t y = 0; y < rows; y++) {
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (direct) {
            enlargeRow(source, columns, scale, reinterpret_cast<uint32_t*>(target), convert);
        } else {
            enlargeRow(source, columns, scale, window->row.data(), convert);
            SDL_ConvertPixels(columns * scale, 1, SDL_PIXELFORMAT_ARGB8888, window->row.data(),
                              static_cast<int>(rowBytes), surface->format->format, target, surface->pitch);
        }
        // The other screen rows of this skin row are copies of the first.
        for (int32_t k = 1; k < scale; k++)
            std::memcpy(target + static_cast<size_t>(k) * static_cast<size_t>(surface->pitch), target, rowBytes);
        target += static_cast<size_t>(scale) * static_cast<size_t>(surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window->sdl);
}

uint32_t scaleChannel(uint32_t pixel, int shift, uint32_t alpha) {
    return (((pixel >> shift) & 0xFF) * alpha / 255) << shift;
}

}  // namespace

void setWindowLayered(WindowHandle handle, bool layered) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (window) window->layered = layered && window->argbVisual;
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window) return;
    if (!window->layered) {
        showFrame(window, pixels, width, height, [](uint32_t p) { return p | 0xFF000000u; });
        return;
    }
    // Colour is premultiplied by alpha, so the whole-window opacity scales all
    // four channels alike.
    uint32_t a = constantAlpha;
    showFrame(window, pixels, width, height, [a](uint32_t p) {
        return scaleChannel(p, 24, a) | scaleChannel(p, 16, a) | scaleChannel(p, 8, a) |
               scaleChannel(p, 0, a);
    });
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height) {
    showFrame(linux_layer::windowOf(handle), pixels, width, height,
              [](uint32_t p) { return p | 0xFF000000u; });
}

}  // namespace platform
