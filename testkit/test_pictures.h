// Small picture files made on the fly for the image tests and fuzz seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"

// A JPEG with a JFIF segment (three components: red, green, blue samples;
// one: grey; four: CMYK, which carries an Adobe segment instead of JFIF).
std::vector<uint8_t> encodeJpeg(int32_t width, int32_t height, int components,
                                const std::vector<uint8_t>& samples, bool progressive = false);

// A TGA file: the 18-byte header (no ID field, no colour map, origin 0, 0)
// followed by `payload` as given (stored pixels or packets).
std::vector<uint8_t> makeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth,
                             const std::vector<uint8_t>& payload, uint8_t descriptor = 0);

// Pseudo-random bytes, the same for the same seed.
std::vector<uint8_t> noiseBytes(size_t count, uint32_t seed);

// The pixel memory of a picture, width × height × bytes per pixel.
std::vector<uint8_t> pixelBytes(const Image* image);
