// The player: start-up, the frame loop until the close button, teardown.
// The exit status is 1 after that orderly end, as after a start-up failure;
// a close request or Escape ends the process from inside the loop with 0.
#include <string>
#include <vector>

#include "app/artwork_password.h"
#include "app/media_art.h"
#include "app/package_folders.h"
#include "app/startup.h"
#include "platform/platform.h"

int main() {
    platform::prepareHeap();
    static Player player;
    PlayerSettings settings;
    // The packages lie next to the program, whatever folder it is started from.
    const std::vector<std::string> folders = packageFolders(platform::programFolder());
    const std::string artworkPath = locatePackage("artwork.dat", folders);
    const std::string tunesPath = locatePackage("tunes.rar", folders);
    settings.artworkPath = artworkPath.c_str();
    settings.tunesPath = tunesPath.c_str();
    settings.password = artworkPassword();
    const std::string artUrl = installedArtUrl(platform::programFolder());
    settings.artUrl = artUrl.c_str();
    return runPlayer(player, settings);
}
