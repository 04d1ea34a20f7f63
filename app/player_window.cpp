#include "app/player_window.h"

#include <string>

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
    const std::string line = std::string("quorrel: cannot open a window on the display: ") + problem;
    platform::reportFatalProblem(line.c_str(), WindowTitle);
    platform::exitProcess(1);
}
