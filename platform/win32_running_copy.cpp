// The copy of the player already running in this session, found by its
// window's class (named like the window) and brought forward as a click on
// its taskbar entry would. A copy whose window does not take the message
// within RunningCopyWaitMilliseconds (hung) counts as none.
// platform.h first: windows.h defines the message names it declares.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

bool raiseRunningCopy(const MediaIdentity& identity) {
    if (!identity.identity) return false;
    HWND window = FindWindowA(identity.identity, nullptr);
    if (!window) return false;
    // A window that answers a message is not hung; the wait is bounded.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, RunningCopyWaitMilliseconds,
                             &answer))
        return false;
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
    // The starting process may give the foreground away: it was started by
    // the user's last input.
    SetForegroundWindow(window);
    return true;
}

}  // namespace platform
