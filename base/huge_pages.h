// Large blocks of memory on 2 MB pages (Linux): one page fault then maps a
// whole huge page instead of one small page.
#pragma once

#include <cstddef>

constexpr size_t HugePageSize = size_t(2) << 20;

// Advises the whole huge pages inside [block, block + size) for huge pages;
// the memory around them may belong to other allocations and is left alone.
// Advice only: where the system has no huge pages (or on Windows) the memory
// works alike.
void adviseHugePages(void* block, size_t size);
