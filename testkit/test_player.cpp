/*
 * Releases the pictures, buffers and playlist of a player and nulls each pointer, so that a later
 * test meets none to freed memory.
 */
#include "testkit/test_player.h"

#include "app/banner.h"
#include "image/image.h"

void discardPlayer(Player& player) {
    releaseBanner(player.banner);
    // Addresses of the pointers, so the loop can null the originals.
    for (Image** image : {&player.base, &player.leftMeter, &player.rightMeter, &skinMask}) {
        freeImage(*image);
        *image = nullptr;
    }
    for (Widget& widget : widgetTable) {
        freeImage(widget.sprite);
        widget.sprite = nullptr;
    }
    freeSurface(player.frameSurface);
    player.frameSurface = nullptr;
    delete[] player.frameBuffer;
    player.frameBuffer = nullptr;
    freePlaylist(player.playlist);
    player.playlist = nullptr;
}
