#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "testkit/process_mappings.h"

// After prepareHeap a block of some megabytes comes from the heap, on memory
// advised for huge pages; before, glibc gave it a mapping of its own without
// the advice. (The sanitizers' allocator has a heap of its own.) The check
// runs in a child process: prepareHeap changes the heap's settings for the
// rest of the process, and the other tests keep glibc's defaults.
TEST(HeapPages, BlocksOfSomeMegabytesLieOnHugePages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers replace the heap";
#endif
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::prepareHeap();
            const size_t size = size_t(6) << 20;
            char* block = static_cast<char*>(std::malloc(size));
            if (!block) std::_Exit(2);
            std::memset(block, 1, size);
            // "hg": advised for huge pages, whatever the system's default.
            const std::string flags = mappingFlags(uintptr_t(block) + size / 2);
            std::fprintf(stderr, "the block's mapping:%s\n", flags.c_str());
            std::_Exit(flags.find(" hg") != std::string::npos ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
