// ExtractEntry on arbitrary bytes: a few names, with and without a password,
// and the listing of the same bytes. The first input byte picks the request
// (below 240 a name and a password, from 240 on an entry by its place and a
// password), the rest is the archive.
#include <cstdlib>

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
    const int ok = pick < 240 ? ExtractEntry(&out, &outSize, names[pick % 6], &archive, passwords[(pick / 6) % 4])
                              : ExtractEntryAt(&out, &outSize, pick & 3, &archive, passwords[(pick >> 2) & 3]);
    if (ok) {
        // Touch every byte delivered so a short block shows up.
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < outSize; i++) sink = sink ^ out[i];
        (void)sink;
    } else if (out != nullptr || outSize != 0 || LastExtractProblem() == nullptr) {
        std::abort();  // a failure hands out nothing and says why
    }
    std::free(out);

    // The listing walks the same blocks on its own; an entry found by name
    // is an entry it lists.
    archive.position = 0;
    const ArchiveListing listing = ListArchiveEntries(&archive);
    if ((ok && listing.entries.empty()) || (!listing.ok && listing.problem == nullptr)) std::abort();
    return 0;
}
