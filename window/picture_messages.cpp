/*
 * Shows a text in a message box whose kind follows from isError.
 */
#include "window/picture_messages.h"

#include "platform/platform.h"

void showPictureMessage(const char* text, const char* caption, bool isError) {
    platform::showMessageBox(text, caption, isError ? platform::MessageBoxKind::Error : platform::MessageBoxKind::Ok);
}
