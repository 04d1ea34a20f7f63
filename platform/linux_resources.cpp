// The program's compiled-in pictures as the layer hands them out: SDL
// surfaces and colour cursors (enlarged by the display scale); raw data is
// in data_resources.cpp.
#include <SDL.h>

#include "platform/display_scale.h"
#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"
#include "res/resources.h"

namespace platform {

namespace linux_layer {

SDL_Surface* surfaceOfPicture(const PictureResource& picture) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels), picture.width,
                                              picture.height, 32, picture.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace linux_layer

namespace x11 {

CursorHandle loadCursor(int resourceId) {
    const PictureResource* picture = nullptr;
    if (findPictureResources(resourceId, &picture) == 0 || !picture->pixels ||
        !linux_layer::videoReady())
        return nullptr;
    // Enlarged with the window, hot spot included, so the cursor points
    // where it did at scale 1.
    const int32_t scale = linux_layer::displayScale();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture->width * scale, picture->height * scale,
                                                          32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    enlargePicture(picture->pixels, picture->width, picture->height, scale, surface->pixels,
                   static_cast<size_t>(surface->pitch));
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture->hotX * scale, picture->hotY * scale);
    SDL_FreeSurface(surface);
    return reinterpret_cast<CursorHandle>(cursor);
}

void setCursor(CursorHandle cursor) {
    if (cursor) SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
}

}  // namespace x11

}  // namespace platform
