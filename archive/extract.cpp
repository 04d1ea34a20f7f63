/*
 * Finds one entry in an archive held in memory, by name or by place, and returns its contents in a
 * block the caller frees. The public functions differ only in how they pick the entry and report
 * the outcome; they all go through extract(), which resets one long-lived ReaderState, checks the
 * arguments and runs walk(). walk() steps from block to block until the entry is done or a step
 * fails. After that extract() wipes the password, cipher and window, then hands over the output or
 * frees it.
 */
#include "archive/extract.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "archive/archive_reader.h"
#include "archive/debug_log.h"
#include "archive/entry_steps.h"
#include "archive/unpack.h"

namespace {

// The reader works on one extraction at a time.
ReaderState& readerState() {
    static ReaderState* state = new ReaderState;
    return *state;
}

bool walk(ReaderState& s) {
    s.entryFound = false;
    if (!StartReading(s)) return false;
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
        // An index of 0 or more counts file entries and ignores names. Otherwise names are
        // compared, and the first match wins because the walk stops there.
        if (s.requestedIndex >= 0) s.entryFound = index == s.requestedIndex;
        else s.entryFound = !s.fileHeader.nameTooLong && EntryNamesEqual(s.requestedName, s.fileHeader.name);
        if (s.entryFound) {
            if (!SizeCanBeProduced(s)) {
                REPORT_PROBLEM(s, "unpacked size can't come from the packed data!");
                return false;
            }
            if (!ReserveEntryOutput(s)) return false;
        }
        // Entries of a solid archive are packed against the data of those before them, so each one
        // up to the wanted entry must be processed in order. Elsewhere the entries passed over are
        // skipped.
        if (solid || s.entryFound) {
            if (!ProcessEntry(s)) return false;
        }
        // The next start is wider than the 32-bit position: 0x100000010 cut to 32 bits would be
        // 0x10 and send the walk back, so it is held at UINT32_MAX.
        s.archive->position = s.nextBlockStart > UINT32_MAX ? UINT32_MAX : uint32_t(s.nextBlockStart);
        if (s.entryFound) return true;
    }
}

// One extraction, of the entry named `name`, or when `index` is not -1 of the
// entry at that place in the walk (`name` then only names it in the log).
ExtractResult extract(uint8_t** out, uint32_t* size, const char* name, int64_t index, MemoryArchive* archive,
                      const char* password) {
    DebugLog& log = debugLog();
    if (log.firstUse) {
        log.firstUse = false;
        OpenDebugLog(DebugLogPath().c_str());
    }
    if (out == nullptr || size == nullptr) return {false, "no place for the entry"};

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
        // The copy below brings no terminator, so the zeros set here end a password shorter than
        // the buffer.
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

    // A plain memset whose result is not read again may be optimized away; explicit_bzero is not.
    explicit_bzero(s.password, sizeof s.password);
    explicit_bzero(&s.cipher, sizeof s.cipher);
    ClearWindow(s.decoder);

    if (!ok) {
        // A step can fail after the block was reserved. When nothing was reserved this is
        // free(nullptr), which does nothing.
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
    *out = s.output;
    // The block now belongs to the caller, while the state lives on and must not keep a pointer to
    // it.
    s.output = nullptr;
    return {ok, ok ? nullptr : s.problem};
}

}  // namespace

ExtractResult ExtractNamedEntry(uint8_t** out, uint32_t* size, const char* name, MemoryArchive* archive,
                                const char* password) {
    return extract(out, size, name, -1, archive, password);
}

ExtractResult ExtractIndexedEntry(uint8_t** out, uint32_t* size, uint32_t index, MemoryArchive* archive,
                                  const char* password) {
    char name[32];
    std::snprintf(name, sizeof name, "entry %u", index);
    // The index widens to int64_t, so even 4294967295 stays positive and is not taken for the -1
    // that selects by name.
    return extract(out, size, name, index, archive, password);
}

int ExtractEntry(uint8_t** out, uint32_t* size, const char* name, MemoryArchive* archive,
                 const char* password) {
    return ExtractNamedEntry(out, size, name, archive, password).ok ? 1 : 0;
}

int ExtractEntryAt(uint8_t** out, uint32_t* size, uint32_t index, MemoryArchive* archive,
                   const char* password) {
    return ExtractIndexedEntry(out, size, index, archive, password).ok ? 1 : 0;
}
