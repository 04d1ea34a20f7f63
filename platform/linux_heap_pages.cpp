// The heap on 2 MB pages (Linux, glibc).
#include <malloc.h>

#include <cstdlib>

#include "base/huge_pages.h"
#include "platform/platform.h"

namespace platform {

namespace {
constexpr size_t Reserve = size_t(16) << 20;  // the heap's first growth
}  // namespace

void prepareHeap() {
    // Blocks up to 32 MB (packages, the archive window, decompressed
    // entries, the module's samples) come from the heap, instead of each from
    // a mapping of its own that is faulted in page by page and unmapped again
    // when freed; and the heap keeps what it has grown to.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // One block of the reserve, freed at once, grows the heap by it; its
    // whole 2 MB pages are then advised as huge pages, for whatever the heap
    // places there. Advice only: without huge pages the heap works alike.
    void* const probe = std::malloc(Reserve);
    if (probe == nullptr) return;
    adviseHugePages(probe, Reserve);
    std::free(probe);
}

}  // namespace platform
