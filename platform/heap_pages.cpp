// The heap on 2 MB pages (Linux, glibc).
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

namespace {
constexpr size_t HugePage = size_t(2) << 20;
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
    const uintptr_t start = (uintptr_t(probe) + HugePage - 1) & ~uintptr_t(HugePage - 1);
    const uintptr_t end = (uintptr_t(probe) + Reserve) & ~uintptr_t(HugePage - 1);
    std::free(probe);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace platform
