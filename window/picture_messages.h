// The picture decoders' messages as the player shows them: in a message box,
// an error's with the error icon.
#pragma once

void showPictureMessage(const char* text, const char* caption, bool isError);
