#include "image/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// The library's error manager with the place a fatal error returns to.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    jmp_buf returnPoint;
};

void returnFromFatalError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->returnPoint, 1);
}

// A source over a copy of the whole input, kept in the permanent pool.
struct JpegMemorySource {
    jpeg_source_mgr manager;
    const JOCTET* start;
};

void initSource(j_decompress_ptr) {}

// All the data is in the buffer from the start: there is never more.
boolean fillInputBuffer(j_decompress_ptr) { return FALSE; }

void skipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    const size_t skipped =
        size_t(count) < source->bytes_in_buffer ? size_t(count) : source->bytes_in_buffer;
    source->next_input_byte += skipped;
    source->bytes_in_buffer -= skipped;
}

void termSource(j_decompress_ptr) {}

void attachMemorySource(j_decompress_ptr cinfo, const uint8_t* data, uint32_t size) {
    auto* source = static_cast<JpegMemorySource*>(
        cinfo->mem->alloc_small(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
                                sizeof(JpegMemorySource)));
    auto* copy = static_cast<JOCTET*>(cinfo->mem->alloc_large(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    source->start = copy;
    source->manager.next_input_byte = copy;
    source->manager.bytes_in_buffer = size;
    source->manager.init_source = initSource;
    source->manager.fill_input_buffer = fillInputBuffer;
    source->manager.skip_input_data = skipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = termSource;
    cinfo->src = &source->manager;
}

}  // namespace

Image* decodeJpeg(const uint8_t* data, uint32_t size) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    // volatile: the record is set between setjmp and a possible longjmp.
    Image* volatile image = nullptr;

    cinfo.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = returnFromFatalError;
    if (setjmp(errors.returnPoint)) {
        jpeg_destroy_decompress(&cinfo);
        freeImage(image);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    attachMemorySource(&cinfo, data, size);

    bool complete = false;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK &&
        (cinfo.num_components == 1 || cinfo.num_components == 3)) {
        const int32_t bits = cinfo.num_components * 8;
        if (cinfo.image_width <= INT32_MAX && cinfo.image_height <= INT32_MAX)
            image = createImage(int32_t(cinfo.image_width), int32_t(cinfo.image_height), bits);
        // The library's start waits for more data when the input ends early
        // in a progressive picture: that ends the decode.
        if (image && jpeg_start_decompress(&cinfo) &&
            cinfo.output_width == cinfo.image_width &&
            cinfo.output_components * 8 == bits) {
            const size_t rowSize = size_t(cinfo.output_width) * size_t(cinfo.output_components);
            JSAMPARRAY row = cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo),
                                                     JPOOL_IMAGE, JDIMENSION(rowSize), 1);
            uint8_t* out = image->bytes;
            while (cinfo.output_scanline < cinfo.output_height) {
                // No row comes back once the input is used up before the
                // last scan line.
                if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
                std::memcpy(out, row[0], rowSize);
                out += rowSize;
            }
            complete = cinfo.output_scanline == cinfo.output_height &&
                       cinfo.output_height == cinfo.image_height;
        }
    }
    // finish_decompress would wait for data the source will never give, so an
    // incomplete decode is abandoned by destroying the object.
    if (complete) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!complete) {
        freeImage(image);
        return nullptr;
    }
    return image;
}
