// Truevision TGA pictures of type 2 (uncompressed) and type 10 (run-length
// encoded), true colour at 24 or 32 bits. Failures are shown to the user
// through the caller's `show` (the player's: a message box), then the decoder
// returns null; with no `show` they are silent.
#pragma once

#include <cstdint>

#include "image/image.h"

// Shows one of the decoder's messages: its text, its caption, and whether it
// is an error ("ERROR") or a notice.
using ShowPictureMessage = void (*)(const char* text, const char* caption, bool isError);

// Raw record: rows in file order, pixels red, green, blue (, alpha). Null
// data gives null without a message.
Image* decodeTga(const uint8_t* data, uint32_t size, ShowPictureMessage show = nullptr);

// The two paths of decodeTga, each given the data from header offset 12 on
// and the count of bytes from there to the end.
Image* decodeTgaUncompressed(const uint8_t* data, uint32_t size, ShowPictureMessage show = nullptr);
Image* decodeTgaRle(const uint8_t* data, uint32_t size, ShowPictureMessage show = nullptr);
