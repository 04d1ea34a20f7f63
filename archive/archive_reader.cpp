/*
 * Walks a RAR archive held in memory block by block and delivers the packed bytes of its file
 * entries, deciphered where needed. One read position ties the steps together: CheckArchiveStart
 * takes the marker and main header, FindNextFileBlock then stops at an entry's packed data, and
 * ReadPackedData or CopyStoredEntry goes on from there. packedRemaining and the cipher fields must
 * be set before data is read. To pass over an entry, the position has to be moved to
 * nextBlockStart first.
 */
#include "archive/archive_reader.h"

#include <cstring>

#include "archive/crc32.h"
#include "archive/debug_log.h"

namespace {

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void decodeFileHeader(const uint8_t* raw, FileHeader* h) {
    h->headerCrc = get16(raw + rar::HeaderCrcOffset);
    h->blockType = raw[rar::BlockTypeOffset];
    h->flags = get16(raw + rar::FlagsOffset);
    h->headerSize = get16(raw + rar::HeaderSizeOffset);
    h->packedSize = get32(raw + rar::FilePackedSizeOffset);
    h->unpackedSize = get32(raw + rar::FileUnpackedSizeOffset);
    h->hostSystem = raw[rar::FileHostOffset];
    h->fileCrc = get32(raw + rar::FileCrcOffset);
    h->fileTime = get32(raw + rar::FileTimeOffset);
    h->versionNeeded = raw[rar::FileVersionOffset];
    h->method = raw[rar::FileMethodOffset];
    h->nameSize = get16(raw + rar::FileNameSizeOffset);
    h->attributes = get32(raw + rar::FileAttributesOffset);
}

// Pins a 64-bit sum at the 32-bit maximum. Cut to 32 bits, a block end past 4 GB would wrap to an
// earlier offset and the search could circle for ever.
void setPosition(MemoryArchive* archive, uint64_t position) {
    archive->position = position > UINT32_MAX ? UINT32_MAX : uint32_t(position);
}

inline uint8_t normalisedNameByte(uint8_t c) {
    if (c == '\\' || c == '/') return '_';
    if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
    return c;
}

}  // namespace

// The first message stays, later ones only reach the log. The pointer itself is stored, so the
// text must outlive the state, as a string literal does.
void ReportProblem(ReaderState& s, const char* message, const char* sourceFile, unsigned line) {
    if (s.problem == nullptr) s.problem = message;
    WriteDebugLog(message, sourceFile, line);
}

// All or nothing: a request past the end copies nothing, returns 0 and leaves the position alone.
// Comparing count with the bytes left avoids a sum that could wrap.
uint32_t ReadArchiveBytes(ReaderState& s, uint8_t* destination, uint32_t count) {
    MemoryArchive* archive = s.archive;
    if (count == 0 || archive->data == nullptr) return 0;
    if (archive->position > archive->size || count > archive->size - archive->position) return 0;
    std::memcpy(destination, archive->data + archive->position, count);
    archive->position += count;
    return count;
}

bool CheckArchiveStart(ReaderState& s) {
    uint8_t marker[rar::MarkerSize];
    if (ReadArchiveBytes(s, marker, rar::MarkerSize) != rar::MarkerSize) return false;
    if (std::memcmp(marker, rar::OldFormatMarker.data(), rar::OldFormatMarker.size()) == 0) {
        REPORT_PROBLEM(s, "Attention: format as OLD detected! Can't handel archive!");
        return false;
    }
    if (std::memcmp(marker, rar::RarMarker.data(), rar::MarkerSize) != 0 &&
        std::memcmp(marker, rar::PexlarMarker.data(), rar::MarkerSize) != 0) {
        REPORT_PROBLEM(s,
                       "unknown archive type (only plain RAR "
                       "supported (normal and solid "
                       "archives), SFX and Volumes "
                       "are NOT supported!)");
        return false;
    }
    uint8_t raw[rar::MainHeaderSize];
    if (ReadArchiveBytes(s, raw, rar::MainHeaderSize) != rar::MainHeaderSize) return false;
    s.mainHeader.headerCrc = get16(raw + rar::HeaderCrcOffset);
    s.mainHeader.blockType = raw[rar::BlockTypeOffset];
    s.mainHeader.flags = get16(raw + rar::FlagsOffset);
    s.mainHeader.headerSize = get16(raw + rar::HeaderSizeOffset);
    s.headerCrc = Crc32Update(0xFFFFFFFFu, raw + rar::HeaderCrcStart,
                              rar::MainHeaderSize - rar::HeaderCrcStart);
    return true;
}

namespace {

// The header CRC covers the whole header, fields after the name (extended
// times) included; an embedded file comment carries a CRC of its own and is
// left out, so the fixed part and the name alone may match instead.
bool fileHeaderCrcMatches(const MemoryArchive& archive, uint32_t blockStart, const FileHeader& h) {
    const uint64_t headerEnd = uint64_t(blockStart) + h.headerSize;
    const uint64_t nameEnd = uint64_t(blockStart) + rar::FileHeaderSize + h.nameSize;
    const uint8_t* block = archive.data + blockStart;
    // The size test comes first so that the length passed on cannot wrap below zero. The header
    // stores 16 bits, so only the low half of the inverted CRC is compared.
    if (h.headerSize >= rar::FileHeaderSize && headerEnd <= archive.size &&
        uint16_t(~Crc32Update(0xFFFFFFFFu, block + rar::HeaderCrcStart, h.headerSize - rar::HeaderCrcStart)) ==
            h.headerCrc)
        return true;
    return nameEnd < headerEnd && nameEnd <= archive.size &&
           uint16_t(~Crc32Update(0xFFFFFFFFu, block + rar::HeaderCrcStart,
                                 uint32_t(nameEnd - blockStart) - rar::HeaderCrcStart)) == h.headerCrc;
}

}  // namespace

// Returns File with the header filled in and the position at the packed data. On SubBlock the
// previous header and the block's start are put back, while nextBlockStart still tells where that
// block ends.
BlockFound FindNextFileBlock(ReaderState& s) {
    MemoryArchive* archive = s.archive;
    const FileHeader kept = s.fileHeader;
    uint8_t raw[rar::FileHeaderSize];
    bool read;
    for (;;) {
        s.blockStart = archive->position;
        read = ReadArchiveBytes(s, raw, rar::FileHeaderSize) == rar::FileHeaderSize;
        if (read) {
            decodeFileHeader(raw, &s.fileHeader);
            s.headerCrc = Crc32Update(0xFFFFFFFFu, raw + rar::HeaderCrcStart,
                                      rar::FileHeaderSize - rar::HeaderCrcStart);
            // A block cannot be shorter than its own head; with size 0 and no packed data the
            // search would stay on the same spot for ever.
            if (s.fileHeader.headerSize < rar::BlockHeadSize) {
                s.fileHeader = kept;
                return BlockFound::None;
            }
            s.nextBlockStart = uint64_t(s.blockStart) + s.fileHeader.headerSize;
            if (s.fileHeader.flags & rar::LongBlock) s.nextBlockStart += s.fileHeader.packedSize;
        }
        if (!read || s.fileHeader.blockType == rar::FileBlock ||
            s.fileHeader.blockType == rar::SubBlock)
            break;
        setPosition(archive, s.nextBlockStart);
    }

    if (!read || s.fileHeader.blockType != rar::FileBlock) {
        // The loop ends on a successful read only at a file or sub block, so read alone tells the
        // two cases apart.
        const bool subBlock = read;
        s.fileHeader = kept;
        archive->position = s.blockStart;
        return subBlock ? BlockFound::SubBlock : BlockFound::None;
    }

    FileHeader& h = s.fileHeader;
    // A longer name is cut and flagged; its unread rest does no harm because the position is set
    // from headerSize below. The name buffer needs one byte more than MaxNameSize for the
    // terminator.
    const uint32_t keep = h.nameSize > rar::MaxNameSize ? uint32_t(rar::MaxNameSize) : h.nameSize;
    if (keep > 0 && ReadArchiveBytes(s, reinterpret_cast<uint8_t*>(h.name), keep) != keep) {
        s.fileHeader = kept;
        archive->position = s.blockStart;
        return BlockFound::None;
    }
    h.name[keep] = '\0';
    h.nameTooLong = h.nameSize > rar::MaxNameSize;

    // Only logged: a broken header is not the reason an extraction fails, and
    // an entry passed over must not lend its message to the requested one.
    h.headerBroken = !fileHeaderCrcMatches(*archive, s.blockStart, h);
    if (h.headerBroken) ARCHIVE_LOG("file header broken");
    // The packed data starts where the header ends.
    setPosition(archive, uint64_t(s.blockStart) + h.headerSize);
    return BlockFound::File;
}

// Ignores ASCII case and treats both slashes and the underscore as one character, so "dir/a.txt"
// equals "DIR_A.TXT".
bool EntryNamesEqual(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const uint8_t*>(a);
    const auto* y = reinterpret_cast<const uint8_t*>(b);
    for (;; x++, y++) {
        if (normalisedNameByte(*x) != normalisedNameByte(*y)) return false;
        if (*x == '\0') return true;
    }
}

// Reads the entry's next bytes, capped at packedRemaining, and deciphers them in place. For
// enciphered data, count must be a multiple of 16 until the entry's end, or the next call starts
// inside a cipher block.
uint32_t ReadPackedData(ReaderState& s, uint8_t* destination, uint32_t count) {
    uint32_t delivered = 0;
    if (count > 0) {
        if (count > s.packedRemaining) count = s.packedRemaining;
        if (s.archive->data == nullptr) return 0;
        delivered = ReadArchiveBytes(s, destination, count);
        s.packedRemaining -= delivered;
    }
    if (s.cipherVersion != 0) {
        if (s.cipherVersion < rar::CipherVersion) {
            REPORT_PROBLEM(s, "Old Crypt() not supported!");
            return delivered;
        }
        // Whole blocks first: 40 bytes give offset 32, so two blocks are deciphered here and 8
        // bytes are left for the step below.
        const uint32_t offset = delivered & ~15u;
        DecipherBlocks(&s.cipher, destination, offset / 16);
        if (offset < delivered) {
            // A damaged entry whose data ends inside a cipher block: decipher
            // the rest through a block of its own, never past the destination.
            uint8_t block[16] = {};
            std::memcpy(block, destination + offset, delivered - offset);
            DecipherBlock(&s.cipher, block);
            std::memcpy(destination + offset, block, delivered - offset);
        }
    }
    return delivered;
}

bool CopyStoredEntry(ReaderState& s) {
    const uint32_t size = s.fileHeader.unpackedSize;
    uint32_t delivered;
    if (s.cipherVersion >= rar::CipherVersion && size % 16 != 0) {
        // The packed data is whole cipher blocks: the last one is read and
        // deciphered whole, and only the bytes the entry owns are kept.
        const uint32_t whole = size & ~15u;
        // Size 20 gives whole 16 and rest 4. Reading 32 bytes straight into an output with room
        // for 20 would overrun it, so the last block goes through a local one.
        delivered = ReadPackedData(s, s.output, whole);
        if (delivered == whole) {
            uint8_t block[16] = {};
            const uint32_t got = ReadPackedData(s, block, 16);
            const uint32_t rest = size - whole;
            const uint32_t kept = got < rest ? got : rest;
            std::memcpy(s.output + whole, block, kept);
            delivered += kept;
        }
    } else {
        delivered = ReadPackedData(s, s.output, size);
    }
    *s.outputSize = delivered;
    // The count is already stored, so the caller sees how much arrived even on failure; a size of
    // 0 succeeds.
    if (delivered < size) {
        REPORT_PROBLEM(s, "Read error of stored file!");
        return false;
    }
    return true;
}
