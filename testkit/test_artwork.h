// Test helpers that make the player's data files: a RAR 2.x archive of
// stored entries, and PNG pictures of 0xAARRGGBB pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/crc32.h"
#include "archive/rar_format.h"

using ArchiveEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

namespace test_artwork_detail {

using namespace rar;

// Overwrites two bytes, low one first (0x1234 becomes 34 12). The vector must already reach past
// them, as nothing grows or is checked here.
inline void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
inline void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}
// Call this last: the sum covers everything from HeaderCrcStart to the end, the name included, and
// a field changed later would no longer match. The low 16 bits are kept.
inline void sealHeader(std::vector<uint8_t>& header) {
    put16(header, HeaderCrcOffset, Crc32(header.data() + HeaderCrcStart, header.size() - HeaderCrcStart) & 0xFFFF);
}

}  // namespace test_artwork_detail

// An archive holding each entry stored (not compressed, not enciphered).
inline std::vector<uint8_t> storedArchive(const ArchiveEntries& entries) {
    using namespace test_artwork_detail;
    using namespace rar;
    std::vector<uint8_t> out(RarMarker.begin(), RarMarker.end());
    std::vector<uint8_t> main(MainHeaderSize, 0);
    main[BlockTypeOffset] = MainBlock;
    put16(main, HeaderSizeOffset, MainHeaderSize);
    sealHeader(main);
    out.insert(out.end(), main.begin(), main.end());
    for (const auto& [name, bytes] : entries) {
        // Starts as zeros with room for the name, so fields not set below read as 0.
        std::vector<uint8_t> header(FileHeaderSize + name.size(), 0);
        header[BlockTypeOffset] = FileBlock;
        // LongBlock announces that data follows the header, its length given by the packed size.
        put16(header, FlagsOffset, LongBlock);
        put16(header, HeaderSizeOffset, uint32_t(header.size()));
        // Stored data has the same length packed and unpacked. The fields hold 32 bits, so an
        // entry must stay below 4 GiB.
        put32(header, FilePackedSizeOffset, uint32_t(bytes.size()));
        put32(header, FileUnpackedSizeOffset, uint32_t(bytes.size()));
        header[FileHostOffset] = HostMsDos;
        put32(header, FileCrcOffset, Crc32(bytes.data(), bytes.size()));
        // A constant time keeps the archive the same from run to run.
        put32(header, FileTimeOffset, 0x5A210000);
        header[FileVersionOffset] = MaxVersion;
        header[FileMethodOffset] = MethodStored;
        put16(header, FileNameSizeOffset, uint32_t(name.size()));
        put32(header, FileAttributesOffset, 0x20);
        // The name has no terminator; its size field marks the end.
        std::copy(name.begin(), name.end(), header.begin() + FileNameOffset);
        sealHeader(header);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // No end block is added, so an empty list gives just the marker and the main header.
    return out;
}

// A PNG file of the given 0xAARRGGBB pixels (opaque ones come back unchanged
// from the decoder).
inline std::vector<uint8_t> pngFile(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_BGRA;  // the bytes of a 0xAARRGGBB word in memory
    png_alloc_size_t size = 0;
    // With no buffer this call merely works out the size needed; the second one writes. A row
    // stride of 0 means tightly packed rows, so pixels must hold width * height values.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // The second call sets size to the bytes really written, which may be fewer than first
    // reserved.
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> pngFile(int32_t width, int32_t height, uint32_t fill) {
    // Both sides are widened before multiplying, so a large picture does not overflow 32 bits.
    return pngFile(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), fill));
}
