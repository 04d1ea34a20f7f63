// Loading the widgets' held-down pictures from the artwork package.
#include <cstddef>
#include <cstdio>

#include "image/decode_image.h"
#include "package/package.h"
#include "platform/platform.h"
#include "window/picture_messages.h"
#include "window/widgets.h"

namespace {

void reportSpriteProblem(int32_t index, const char* name) {
    char text[300];
    std::snprintf(text, sizeof text, "Loading button %d (%s)", index, name);
    platform::showMessageBox(text, "ERROR", platform::MessageBoxKind::Error);
}

}  // namespace

bool loadWidgetSprites(Package& artwork) {
    for (int32_t i = 0; i < widgetCount; i++) {
        Widget& w = widgetTable[static_cast<size_t>(i)];
        if (w.spriteName[0] == '\0') continue;  // no sprite, no size
        // A file that is there but is no picture fails the same way as a
        // missing one: a widget without a sprite would have no size and could
        // never be hit.
        Image* sprite = artwork.file.load(w.spriteName) ? decodeImage(&artwork.file, showPictureMessage) : nullptr;
        if (!sprite) {
            reportSpriteProblem(i, w.spriteName);
            return false;
        }
        w.sprite = sprite;
        w.width = sprite->width;
        w.height = sprite->height;
        w.pressed = false;
        w.hover = false;
        w.onPointer = nullptr;
    }
    return true;
}
