// The block an extraction delivers its entry in.
#pragma once

#include <cstddef>

#include "base/huge_pages.h"

// Reserves `size` bytes (at least one) with malloc, so that the caller frees
// the block with free; null when the memory is not there. On Linux the whole
// 2 MB pages inside a large block are marked for huge pages: the decoder
// writes every byte once, and one fault per 2 MB instead of one per 4 KB
// takes a fifth of the time off extracting a large entry.
void* ReserveOutputBlock(size_t size);
