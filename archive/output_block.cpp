#include "archive/output_block.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

void* ReserveOutputBlock(size_t size) {
    void* const block = std::malloc(size > 0 ? size : 1);
#ifdef MADV_HUGEPAGE
    if (block != nullptr) {
        // Only the whole huge pages within the block: the memory around it
        // belongs to other allocations.
        const uintptr_t start = (uintptr_t(block) + HugePageSize - 1) & ~uintptr_t(HugePageSize - 1);
        const uintptr_t end = (uintptr_t(block) + size) & ~uintptr_t(HugePageSize - 1);
        // Advice only: where the system has no huge pages the block works alike.
        if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
    return block;
}
