// The program's compiled-in resources as the layer hands them out: raw data as
// it stands, pictures as SDL surfaces and colour cursors.
#include <SDL.h>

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

CursorHandle loadCursor(int resourceId) {
    const PictureResource* picture = nullptr;
    if (findPictureResources(resourceId, &picture) == 0 || !picture->pixels ||
        !linux_layer::videoReady())
        return nullptr;
    SDL_Surface* surface = linux_layer::surfaceOfPicture(*picture);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture->hotX, picture->hotY);
    SDL_FreeSurface(surface);
    return reinterpret_cast<CursorHandle>(cursor);
}

void setCursor(CursorHandle cursor) {
    if (cursor) SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
}

bool findDataResource(int id, DataResource* out) {
    const RawResource* r = findRawResource(id);
    if (!r) return false;
    out->data = r->data;
    out->size = r->size;
    return true;
}

}  // namespace platform
