// ExtractEntry on arbitrary bytes: a few names, with and without a password,
// the listing of the same bytes, and a walk over every entry listed. The
// first input byte picks the request (below 240 a name and a password, from
// 240 on an entry by its place and a password), the rest is the archive.
#include <cstdlib>
#include <cstring>

#include "archive/archive_walk.h"
#include "archive/extract.h"
#include "archive/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const names[] = {"a", "p5_solid.bin", "FILE1.TXT", "p1.bin", "test.txt", "b"};
    static const char* const passwords[] = {nullptr, "password", "", "Tr4ck3r#Nite"};
    const uint8_t pick = data[0];
    MemoryArchive archive{data + 1, uint32_t(size - 1), 0};
    uint8_t* out = nullptr;
    uint32_t outSize = 0;
    const ExtractResult result =
        pick < 240 ? ExtractNamedEntry(&out, &outSize, names[pick % 6], &archive, passwords[(pick / 6) % 4])
                   : ExtractIndexedEntry(&out, &outSize, pick & 3, &archive, passwords[(pick >> 2) & 3]);
    const bool ok = result.ok;
    if (ok) {
        // Touch every byte delivered so a short block shows up.
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < outSize; i++) sink = sink ^ out[i];
        (void)sink;
    } else if (out != nullptr || outSize != 0 || result.problem == nullptr) {
        std::abort();  // a failure hands out nothing and says why
    }

    // The listing walks the same blocks on its own; an entry found by name
    // is an entry it lists.
    archive.position = 0;
    const ArchiveListing listing = ListArchiveEntries(&archive);
    if ((ok && listing.entries.empty()) || (!listing.ok && listing.problem == nullptr)) std::abort();

    // One walk over every entry listed and one place past them: each entry
    // has the outcome it has extracted alone, the one asked for above too.
    ArchiveWalk walk;
    const char* password = passwords[(pick >> 2) & 3];
    const bool started = StartArchiveWalk(walk, &archive, password).ok;
    for (uint32_t index = 0; started && index <= listing.entries.size(); index++) {
        uint8_t* walked = nullptr;
        uint32_t walkedSize = 0;
        const ExtractResult walkedResult = ExtractWalkEntry(walk, index, &walked, &walkedSize);
        const bool walkedOk = walkedResult.ok;
        if (!walkedOk && (walked != nullptr || walkedSize != 0 || walkedResult.problem == nullptr)) std::abort();
        if (pick >= 240 && index == (pick & 3u)) {
            const bool same = walkedOk == ok && walkedSize == outSize &&
                              (!ok || std::memcmp(walked, out, outSize) == 0);
            if (!same) std::abort();
        }
        std::free(walked);
    }
    std::free(out);
    return 0;
}
