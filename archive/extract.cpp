#include "archive/extract.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "archive/archive_reader.h"
#include "archive/crc32.h"
#include "archive/debug_log.h"
#include "archive/output_block.h"
#include "archive/unpack.h"

namespace {

// The reader works on one extraction at a time.
ReaderState& readerState() {
    static ReaderState* state = new ReaderState;
    return *state;
}

const char* lastProblem = nullptr;

bool processEntry(ReaderState& s) {
    const FileHeader& h = s.fileHeader;
    if (h.versionNeeded < rar::MinVersion || h.versionNeeded > rar::MaxVersion) {
        REPORT_PROBLEM(s, "unknown compression method");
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

// Whether the current entry's packed data, as far as the archive holds it, can
// produce its declared unpacked size: a stored entry needs every byte, a
// compressed one at most the format's largest expansion. Checked before the
// output block is reserved, so that a size field alone reserves nothing.
bool sizeCanBeProduced(const ReaderState& s) {
    const FileHeader& h = s.fileHeader;
    const MemoryArchive& a = *s.archive;
    const uint32_t held = a.position <= a.size ? a.size - a.position : 0;
    const uint32_t present = h.packedSize < held ? h.packedSize : held;
    if (h.method == rar::MethodStored) return h.unpackedSize <= present;
    return h.unpackedSize <= rar::LargestExpansion(present);
}

bool walk(ReaderState& s) {
    s.entryFound = false;
    s.archive->position = 0;
    if (!CheckArchiveStart(s)) {
        REPORT_PROBLEM(s, "Not a RAR file");
        return false;
    }
    // Reserved zeroed at the first extraction and kept, all zeros between
    // extractions: reserving and clearing a megabyte on every call would cost
    // more than most extractions. A solid entry met first reads zeros.
    if (s.decoder.window == nullptr)
        s.decoder.window = static_cast<uint8_t*>(std::calloc(rar::WindowSize, 1));
    if (s.decoder.window == nullptr) {
        REPORT_PROBLEM(s, "Can't allocate memory for decompression!");
        return false;
    }
    StartDecoder(s.decoder);

    if (s.mainHeader.headerSize > rar::MainHeaderSize) {
        const uint64_t next = uint64_t(s.archive->position) + s.mainHeader.headerSize - rar::MainHeaderSize;
        s.archive->position = next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
    }
    const bool solid = s.mainHeader.flags & rar::MainSolid;

    for (int64_t index = 0;; index++) {
        const BlockFound found = FindNextFileBlock(s);
        if (found == BlockFound::None) {
            if (s.problem == nullptr) s.problem = "entry not found";
            return false;
        }
        if (found == BlockFound::SubBlock) {
            REPORT_PROBLEM(s, "Sorry, sub-headers not supported.");
            return false;
        }
        if (s.requestedIndex >= 0) s.entryFound = index == s.requestedIndex;
        else s.entryFound = !s.fileHeader.nameTooLong && EntryNamesEqual(s.requestedName, s.fileHeader.name);
        if (s.entryFound) {
            if (!sizeCanBeProduced(s)) {
                REPORT_PROBLEM(s, "unpacked size can't come from the packed data!");
                return false;
            }
            const uint32_t size = s.fileHeader.unpackedSize;
            s.output = static_cast<uint8_t*>(ReserveOutputBlock(size));
            *s.outputSize = 0;
            if (s.output == nullptr) {
                REPORT_PROBLEM(s, "can't allocate memory for the file decompression");
                return false;
            }
        }
        if (solid || s.entryFound) {
            if (!processEntry(s)) return false;
        }
        s.archive->position = s.nextBlockStart > UINT32_MAX ? UINT32_MAX : uint32_t(s.nextBlockStart);
        if (s.entryFound) return true;
    }
}

// One extraction, of the entry named `name`, or when `index` is not -1 of the
// entry at that place in the walk (`name` then only names it in the log).
int extract(uint8_t** out, uint32_t* size, const char* name, int64_t index, MemoryArchive* archive,
            const char* password) {
    DebugLog& log = debugLog();
    if (log.firstUse) {
        log.firstUse = false;
        OpenDebugLog(DebugLogPath().c_str());
    }
    if (out == nullptr || size == nullptr) return 0;

    ReaderState& s = readerState();
    s.problem = nullptr;
    s.output = nullptr;
    s.outputSize = size;
    *size = 0;
    s.archive = archive;
    s.requestedIndex = index;

    // Names and passwords longer than the reader's buffers are refused rather
    // than cut, so that a cut never finds another entry or key.
    const size_t nameLength = name ? std::strlen(name) : 0;
    const size_t passwordLength = password ? std::strlen(password) : 0;
    const bool argumentsFit = name != nullptr && nameLength <= rar::MaxNameSize &&
                              passwordLength <= rar::MaxPasswordSize && archive != nullptr;
    if (argumentsFit) {
        std::memcpy(s.requestedName, name, nameLength + 1);
        std::memset(s.password, 0, sizeof s.password);
        if (password) std::memcpy(s.password, password, passwordLength);
    } else {
        s.requestedName[0] = '\0';
    }

    char line[rar::MaxNameSize + 128];
    std::snprintf(line, sizeof line, "Extracting >%s< from >memory archive of %u bytes<...",
                  argumentsFit ? name : "(refused name or password)", archive ? archive->size : 0u);
    ARCHIVE_LOG(line);

    bool ok = false;
    if (argumentsFit) ok = walk(s);
    else s.problem = "name or password too long";

    explicit_bzero(s.password, sizeof s.password);
    explicit_bzero(&s.cipher, sizeof s.cipher);
    ClearWindow(s.decoder);

    if (!ok) {
        std::free(s.output);
        s.output = nullptr;
        *size = 0;
        std::snprintf(line, sizeof line, "%s>%s<%s%u Bytes%s", "Error - couldn't extract ",
                      s.requestedName, " and allocated ", *size, " of unused memory!");
        ARCHIVE_LOG(line);
    } else {
        std::snprintf(line, sizeof line, "Extracted %u Bytes.", *size);
        ARCHIVE_LOG(line);
    }
    lastProblem = ok ? nullptr : s.problem;
    *out = s.output;
    s.output = nullptr;
    return ok ? 1 : 0;
}

}  // namespace

const char* LastExtractProblem() { return lastProblem; }

int ExtractEntry(uint8_t** out, uint32_t* size, const char* name, MemoryArchive* archive,
                 const char* password) {
    return extract(out, size, name, -1, archive, password);
}

int ExtractEntryAt(uint8_t** out, uint32_t* size, uint32_t index, MemoryArchive* archive,
                   const char* password) {
    char name[32];
    std::snprintf(name, sizeof name, "entry %u", index);
    return extract(out, size, name, index, archive, password);
}
