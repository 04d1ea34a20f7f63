// Turns a picture file held in memory (PNG, JPEG beginning with a JFIF
// segment, or TGA of type 2 or 10) into a 32-bit Image in the system's pixel
// form. The format is told by the first bytes, never by the file's name.
#pragma once

#include <cstdint>

#include "image/image.h"
#include "image/tga_decoder.h"

class PackageFile;

// The picture in the file's data, or null (no file, no data, unrecognised or
// undecodable data). The caller owns the result and releases it with
// freeImage; the file keeps its data. PNG colour comes premultiplied by alpha.
// A TGA picture's problems are shown through `show` (tga_decoder.h).
Image* decodeImage(const PackageFile* file, ShowPictureMessage show = nullptr);

// The same for a block of bytes.
Image* decodeImageData(const uint8_t* data, uint32_t size, ShowPictureMessage show = nullptr);

enum class ImageFormat { Unknown, Jpeg, Tga, Png };

// Recognises the format from the first bytes; reads no further than `size`.
ImageFormat recogniseImageFormat(const uint8_t* data, uint32_t size);
