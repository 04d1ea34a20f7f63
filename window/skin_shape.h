// The window's outline from the skin's mask picture.
#pragma once

#include <cstdint>
#include <vector>

struct Image;

// Fills `inside` with width × height bytes, 1 for each window pixel whose mask
// pixel differs from `keyColor` in all 32 bits. The mask is read in its own
// coordinates: window pixels it does not cover are outside, and mask pixels
// beyond the window are ignored. Returns false when no mask pixel at all
// differs from the key (or there is no 32-bit mask): the window then keeps its
// full rectangle and `inside` is left empty.
bool buildSkinShape(const Image* mask, uint32_t keyColor, int32_t width, int32_t height,
                    std::vector<uint8_t>* inside);
