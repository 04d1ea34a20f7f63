/*
 * Resets globals declared across several modules in one call, dropping the mask pointer without
 * freeing it.
 */
#include "app/shared_state.h"

#include "app/command_mailbox.h"
#include "app/media_controls.h"
#include "window/input.h"
#include "window/widgets.h"

void resetSharedState() {
    emptyMailbox(commandMailbox);
    serveMediaRequests(nullptr);
    widgetTable = WidgetTable{};
    skinMask = nullptr;
    windowActive = true;
}
