// ALSA's own error messages, which libasound prints on standard error when
// SDL's ALSA driver finds no card ("ALSA lib confmisc.c:...", a screenful).
#pragma once

// From now on libasound's messages are dropped; the output says what the
// user needs in a line of its own (audio/output_driver.h). Without
// libasound, nothing.
void quietAlsaMessages();
