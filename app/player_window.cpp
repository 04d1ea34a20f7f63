#include "app/player_window.h"

#include <cstdio>

#include "app/player_keys.h"
#include "platform/platform.h"
#include "window/widgets.h"

void createSkinWindow(Player& player, int32_t constantAlpha) {
    player.window.create(WindowTitle, player.base->width, player.base->height, constantAlpha,
                         skinMask, WindowKeyColor, playerWindowProc, &player.input);
    // A player nobody can see or stop is no use: without its window it ends.
    if (!player.window.windowHandle) endWithoutWindow("the window cannot be created");
}

void endWithoutWindow(const char* problem) {
    std::fprintf(stderr, "quorrel: cannot open a window on the display: %s\n", problem);
    std::fflush(stderr);
    platform::exitProcess(1);
}
