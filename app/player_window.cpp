/*
 * Makes the player's window at the size of the base picture, which must be loaded by then, and
 * reports a failure to the user.
 */
#include "app/player_window.h"

#include <string>

#include "app/player_keys.h"
#include "platform/platform.h"
#include "window/widgets.h"

bool createSkinWindow(Player& player, int32_t constantAlpha) {
    // playerWindowProc casts its context back to PlayerInput, so player.input is passed.
    if (player.window.create(WindowTitle, player.base->width, player.base->height, constantAlpha, skinMask,
                             WindowKeyColor, playerWindowProc, &player.input))
        return true;
    reportNoWindow("the window cannot be created");
    return false;
}

void reportNoWindow(const char* problem) {
    const std::string line = std::string("quorrel: cannot open a window on the display: ") + problem;
    platform::reportFatalProblem(line.c_str(), WindowTitle);
}
