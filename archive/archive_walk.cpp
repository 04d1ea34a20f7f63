/*
 * Extracts chosen entries of an in-memory archive in a single forward pass. Starting a walk checks
 * the archive and password; each extraction then steps block by block to the requested index,
 * decoding the entries between only in a solid archive. The archive position, decoder and count of
 * entries passed carry over between calls, so indexes must rise. Once a stop reason is set, later
 * extractions fail with it until a new start.
 */
#include "archive/archive_walk.h"

#include <cstdlib>
#include <cstring>

#include "archive/archive_reader.h"
#include "archive/entry_steps.h"
#include "archive/unpack.h"

namespace {

// Clamps instead of truncating: a start of 0x100000010 cut to 32 bits would become 0x10 and send
// the walk back over blocks it has already read.
void moveToNextBlock(ReaderState& s) {
    s.archive->position = s.nextBlockStart > UINT32_MAX ? UINT32_MAX : uint32_t(s.nextBlockStart);
}

// Reads the current entry as one passed over: in a solid archive the entries
// after it need what it leaves in the decoder; elsewhere nothing is read. An
// unknown version stops a solid archive's stream.
void passOver(ArchiveWalk& walk) {
    ReaderState& s = *walk.state;
    s.entryFound = false;
    if (walk.solid && !ProcessEntry(s)) walk.stopped = UnknownVersionProblem;
}

// Extracts the current entry, the one asked for.
bool extractCurrent(ArchiveWalk& walk) {
    ReaderState& s = *walk.state;
    // Outside a solid archive every entry starts from a new decoder, as a
    // walk from the archive's start would have it.
    if (!walk.solid) StartDecoder(s.decoder);
    // Both early failures still pass the entry over, because later entries of a solid archive need
    // what it leaves in the decoder.
    if (!SizeCanBeProduced(s)) {
        REPORT_PROBLEM(s, "unpacked size can't come from the packed data!");
        passOver(walk);
        return false;
    }
    if (!ReserveEntryOutput(s)) {
        passOver(walk);
        return false;
    }
    s.entryFound = true;
    const bool ok = ProcessEntry(s);
    if (!EntryVersionKnown(s.fileHeader)) {
        if (walk.solid) walk.stopped = UnknownVersionProblem;
    } else if (walk.solid && s.fileHeader.method != rar::MethodStored) {
        // Later solid entries copy from the window, so this entry's output has to be there too,
        // even when its extraction failed.
        KeepInWindow(s.decoder, s.output, *s.outputSize);
    }
    return ok;
}

bool walkTo(ArchiveWalk& walk, uint32_t index) {
    ReaderState& s = *walk.state;
    // Leaves `stopped` unset, so the walk survives: after entry 3, asking for 1 fails but 4 still
    // works.
    if (index < walk.next) {
        s.problem = "entries are asked for in the archive's order";
        return false;
    }
    for (;;) {
        const BlockFound found = FindNextFileBlock(s);
        if (found == BlockFound::None) {
            if (s.problem == nullptr) s.problem = "entry not found";
            walk.stopped = s.problem;
            return false;
        }
        if (found == BlockFound::SubBlock) {
            REPORT_PROBLEM(s, "Sorry, sub-headers not supported.");
            walk.stopped = s.problem;
            return false;
        }
        const uint32_t at = walk.next++;
        const bool ok = at == index ? extractCurrent(walk) : (passOver(walk), true);
        moveToNextBlock(s);
        // Tested before `stopped`, so the requested entry reports its own outcome even if it ended
        // the walk.
        if (at == index) return ok;
        if (walk.stopped) return false;
    }
}

}  // namespace

ArchiveWalk::ArchiveWalk() : state(std::make_unique<ReaderState>()) {}

ArchiveWalk::~ArchiveWalk() { EndArchiveWalk(*this); }

ExtractResult StartArchiveWalk(ArchiveWalk& walk, MemoryArchive* archive, const char* password) {
    ReaderState& s = *walk.state;
    // Only the pointer is kept, so the archive must outlive the extractions.
    s.archive = archive;
    s.problem = nullptr;
    walk.next = 0;
    walk.stopped = nullptr;
    const size_t passwordLength = password ? std::strlen(password) : 0;
    std::memset(s.password, 0, sizeof s.password);
    if (passwordLength > rar::MaxPasswordSize) {
        walk.stopped = "name or password too long";
        return {false, walk.stopped};
    }
    if (password) std::memcpy(s.password, password, passwordLength);
    if (!StartReading(s)) {
        walk.stopped = s.problem;
        return {false, walk.stopped};
    }
    walk.solid = s.mainHeader.flags & rar::MainSolid;
    return {true, nullptr};
}

ExtractResult ExtractWalkEntry(ArchiveWalk& walk, uint32_t index, uint8_t** out, uint32_t* size) {
    ReaderState& s = *walk.state;
    *out = nullptr;
    *size = 0;
    s.problem = nullptr;
    s.output = nullptr;
    s.outputSize = size;
    const bool ok = walk.stopped == nullptr && walkTo(walk, index);
    // A stop from an earlier call, or from an entry passed over, may leave `s.problem` null;
    // `stopped` then supplies the reason.
    const char* const problem = ok ? nullptr : walk.stopped && !s.problem ? walk.stopped : s.problem;
    if (!ok) {
        std::free(s.output);
        *size = 0;
    } else {
        *out = s.output;
    }
    s.output = nullptr;
    return {ok, problem};
}

void EndArchiveWalk(ArchiveWalk& walk) {
    if (!walk.state) return;
    ReaderState& s = *walk.state;
    // Unlike a plain memset, explicit_bzero is not optimised away when the memory is not read
    // again.
    explicit_bzero(s.password, sizeof s.password);
    explicit_bzero(&s.cipher, sizeof s.cipher);
    ClearWindow(s.decoder);
    s.decoder.window.reset();
    walk.stopped = "the walk has ended";
}
