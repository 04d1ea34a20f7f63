/*
 * Makes picture files in memory and copies pixels back out, so that image tests need no files on
 * disk. A JPEG goes through libjpeg's compressor, while a TGA is laid out byte by byte around a
 * payload the caller has already encoded.
 */
#include "testkit/test_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

std::vector<uint8_t> encodeJpeg(int32_t width, int32_t height, int components,
                                const std::vector<uint8_t>& samples, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Starting from null makes jpeg_mem_dest allocate the buffer itself. Its final address and
    // size are known after jpeg_finish_compress, and it is released with free once copied.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and progression follow
    // because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * size_t(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> makeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth,
                             const std::vector<uint8_t>& payload, uint8_t descriptor) {
    std::vector<uint8_t> out(18 + payload.size(), 0);
    out[2] = type;
    // TGA numbers are little-endian: a width of 300 is stored as 2C 01.
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = depth;
    out[17] = descriptor;
    std::copy(payload.begin(), payload.end(), out.begin() + 18);
    return out;
}

std::vector<uint8_t> noiseBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> out(count);
    // The added 1 gives seed 0 the state 1; from a state of zero the shifts below would yield
    // zeros for ever.
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = uint8_t(state >> 24);
    }
    return out;
}

std::vector<uint8_t> pixelBytes(const Image* image) {
    return {image->bytes, image->bytes + size_t(image->width) * size_t(image->height) *
                                             size_t(bytesPerPixel(image->bitsPerPixel))};
}
