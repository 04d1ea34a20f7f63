/*
 * Allocates, then advises huge pages before the caller's first write.
 */
#include "archive/output_block.h"

#include <cstdlib>

#include "base/huge_pages.h"

void* ReserveOutputBlock(size_t size) {
    // malloc(0) may return null, which would look like failure.
    void* const block = std::malloc(size > 0 ? size : 1);
    if (block != nullptr) adviseHugePages(block, size);
    return block;
}
