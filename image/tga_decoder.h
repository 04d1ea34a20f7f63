// Truevision TGA pictures of type 2 (uncompressed) and type 10 (run-length
// encoded), true colour at 24 or 32 bits. Failures are shown to the user in a
// message box, then the decoder returns null.
#pragma once

#include <cstdint>

#include "image/image.h"

// Raw record: rows in file order, pixels red, green, blue (, alpha). Null
// data gives null without a message.
Image* decodeTga(const uint8_t* data, uint32_t size);

// The two paths of decodeTga, each given the data from header offset 12 on
// and the count of bytes from there to the end.
Image* decodeTgaUncompressed(const uint8_t* data, uint32_t size);
Image* decodeTgaRle(const uint8_t* data, uint32_t size);
