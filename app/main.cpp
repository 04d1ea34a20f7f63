// The player: start-up, the frame loop until the close button, teardown.
// The exit status is 1 after that orderly end, as after a start-up failure;
// a close request or Escape ends the process from inside the loop with 0.
#include "app/artwork_password.h"
#include "app/startup.h"

int main() {
    static Player player;
    PlayerSettings settings;
    settings.password = artworkPassword();
    return runPlayer(player, settings);
}
