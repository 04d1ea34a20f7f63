#include "archive/entry_steps.h"

#include <new>

#include "archive/archive_reader.h"
#include "archive/crc32.h"
#include "archive/output_block.h"
#include "archive/unpack.h"

bool StartReading(ReaderState& s) {
    s.archive->position = 0;
    if (!CheckArchiveStart(s)) {
        REPORT_PROBLEM(s, "Not a RAR file");
        return false;
    }
    // Reserved zeroed at the first extraction and kept, all zeros between
    // extractions: reserving and clearing a megabyte on every call would cost
    // more than most extractions. A solid entry met first reads zeros.
    if (s.decoder.window == nullptr) s.decoder.window.reset(new (std::nothrow) uint8_t[rar::WindowSize]());
    if (s.decoder.window == nullptr) {
        REPORT_PROBLEM(s, "Can't allocate memory for decompression!");
        return false;
    }
    StartDecoder(s.decoder);

    if (s.mainHeader.headerSize > rar::MainHeaderSize) {
        const uint64_t next = uint64_t(s.archive->position) + s.mainHeader.headerSize - rar::MainHeaderSize;
        s.archive->position = next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
    }
    return true;
}

const char* const UnknownVersionProblem = "unknown compression method";

bool EntryVersionKnown(const FileHeader& h) {
    return h.versionNeeded >= rar::MinVersion && h.versionNeeded <= rar::MaxVersion;
}

bool SizeCanBeProduced(const ReaderState& s) {
    const FileHeader& h = s.fileHeader;
    const MemoryArchive& a = *s.archive;
    const uint32_t held = a.position <= a.size ? a.size - a.position : 0;
    const uint32_t present = h.packedSize < held ? h.packedSize : held;
    if (h.method == rar::MethodStored) return h.unpackedSize <= present;
    return h.unpackedSize <= rar::LargestExpansion(present);
}

bool ReserveEntryOutput(ReaderState& s) {
    s.output = static_cast<uint8_t*>(ReserveOutputBlock(s.fileHeader.unpackedSize));
    *s.outputSize = 0;
    if (s.output != nullptr) return true;
    REPORT_PROBLEM(s, "can't allocate memory for the file decompression");
    return false;
}

bool ProcessEntry(ReaderState& s) {
    const FileHeader& h = s.fileHeader;
    if (!EntryVersionKnown(h)) {
        REPORT_PROBLEM(s, UnknownVersionProblem);
        return false;
    }
    if (s.password[0] != '\0' && (h.flags & rar::FileEncrypted)) {
        s.cipherVersion = h.versionNeeded;
        PrepareKeys(&s.cipher, s.password);
    } else {
        s.cipherVersion = 0;
    }
    s.packedRemaining = h.packedSize;

    if (h.method == rar::MethodStored) {
        if (s.entryFound && !CopyStoredEntry(s)) return false;
    } else {
        DecompressEntry(s);
    }

    if (s.entryFound) {
        // Output short of the entry's size fails like a wrong CRC, without
        // reading the part of the block that was never written.
        if (*s.outputSize != h.unpackedSize || Crc32(s.output, h.unpackedSize) != h.fileCrc) {
            REPORT_PROBLEM(s, "CRC32 error - file couldn't be decompressed correctly!");
            return false;
        }
    }
    return true;
}
