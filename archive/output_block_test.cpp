#include "archive/output_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "testkit/process_mappings.h"

// Every size, an empty entry's too, gets a block that free releases; the
// sanitizer build checks that each byte is inside it.
TEST(OutputBlock, HoldsEveryByteAndIsFreedWithFree) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(5) << 20}) {
        uint8_t* block = static_cast<uint8_t*>(ReserveOutputBlock(size));
        ASSERT_NE(block, nullptr) << size;
        std::memset(block, 0xA5, size);
        std::free(block);
    }
}

#ifdef __linux__
TEST(OutputBlock, WholeHugePagesInsideALargeBlockAreMarked) {
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
        GTEST_SKIP() << "no huge pages here";
    }
    const size_t size = 3 * HugePageSize + 12345;
    void* block = ReserveOutputBlock(size);
    ASSERT_NE(block, nullptr);
    const uintptr_t first = (uintptr_t(block) + HugePageSize - 1) & ~uintptr_t(HugePageSize - 1);
    // "hg": advised for huge pages, whatever the system's default.
    EXPECT_NE(mappingFlags(first).find(" hg"), std::string::npos) << mappingFlags(first);
    EXPECT_NE(mappingFlags(first + HugePageSize).find(" hg"), std::string::npos);
    std::free(block);
}
#endif
