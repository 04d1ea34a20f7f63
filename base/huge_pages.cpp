/*
 * Rounds the block's start up and its end down to huge page boundaries and advises what lies
 * between.
 */
#include "base/huge_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void adviseHugePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
    const uintptr_t start = (uintptr_t(block) + HugePageSize - 1) & ~uintptr_t(HugePageSize - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~uintptr_t(HugePageSize - 1);
    // A block from 1 MB to 3 MB rounds to 2 MB at both ends, so there is nothing to advise.
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}
