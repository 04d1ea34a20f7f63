/*
 * Frees the pictures and buffers a started player holds and nulls the global mask and sprite
 * pointers, so the next test meets no freed image.
 */
#include "testkit/test_player.h"

#include "app/banner.h"
#include "image/image.h"

void discardPlayer(Player& player) {
    releaseBanner(player.banner);
    for (OwnedImage* image : {&player.base, &player.leftMeter, &player.rightMeter}) image->reset();
    freeImage(skinMask);
    skinMask = nullptr;
    for (Widget& widget : widgetTable) {
        freeImage(widget.sprite);
        widget.sprite = nullptr;
    }
    player.frameSurface.reset();
    player.frameBuffer = {};
    player.playlist.reset();
}
