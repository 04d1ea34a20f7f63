#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "testing/process_mappings.h"

// After prepareHeap a block of some megabytes comes from the heap, on memory
// advised for huge pages; before, glibc gave it a mapping of its own without
// the advice. (The sanitizers' allocator has a heap of its own.)
TEST(HeapPages, BlocksOfSomeMegabytesLieOnHugePages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers replace the heap";
#endif
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
    platform::prepareHeap();
    const size_t size = size_t(6) << 20;
    char* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    const uintptr_t middle = uintptr_t(block) + size / 2;
    // "hg": advised for huge pages, whatever the system's default.
    EXPECT_NE(mappingFlags(middle).find(" hg"), std::string::npos) << mappingFlags(middle);
    std::free(block);
}
