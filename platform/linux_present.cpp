// Showing frames: each pixel converted (made opaque, or scaled by the whole
// window's opacity) and copied into the SDL window surface.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/linux_window.h"

namespace platform {

namespace {

// Copies a frame into the window surface, each pixel passed through `convert`,
// and shows it. The frame and the window may differ in size; the overlap is
// copied.
template <typename Convert>
void showFrame(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
               Convert convert) {
    if (!window || !window->sdl || !pixels || width <= 0 || height <= 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window->sdl);
    if (!surface) return;
    int32_t rows = height < surface->h ? height : surface->h;
    int32_t columns = width < surface->w ? width : surface->w;
    bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                  surface->format->format == SDL_PIXELFORMAT_RGB888;
    std::vector<uint32_t> row(static_cast<size_t>(columns));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int32_t y = 0; y < rows; y++) {
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < columns; x++) row[static_cast<size_t>(x)] = convert(source[x]);
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        if (direct)
            std::memcpy(target, row.data(), row.size() * sizeof(uint32_t));
        else
            SDL_ConvertPixels(columns, 1, SDL_PIXELFORMAT_ARGB8888, row.data(), columns * 4,
                              surface->format->format, target, surface->pitch);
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
