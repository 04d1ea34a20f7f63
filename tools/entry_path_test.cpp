/*
 * Feeds stored names to entryPathInside and compares both the verdict and the resulting path,
 * covering mixed separators, dots that are part of a name, and names that must be refused.
 */
#include "tools/entry_path.h"

#include <gtest/gtest.h>

TEST(EntryPath, StoredNamesBecomeRelativePathsOrAreRefused) {
    struct Case {
        const char* name;
        const char* path;  // null: refused
    } cases[] = {
        {"a.txt", "a.txt"},
        {"docs\\big.txt", "docs/big.txt"},
        {"docs/deep\\er/file", "docs/deep/er/file"},
        {"docs\\\\.\\file", "docs/file"},
        {"dots..in..name", "dots..in..name"},
        {"..hidden", "..hidden"},
        {"trailing\\", "trailing"},
        {"\\absolute", nullptr},
        {"/absolute", nullptr},
        {"\\\\server\\share\\file", nullptr},
        {"C:\\Windows\\file", nullptr},
        {"c:relative", nullptr},
        {"..\\up", nullptr},
        {"docs/../../up", nullptr},
        {"docs\\..", nullptr},
        {"..", nullptr},
        {"", nullptr},
        {".\\", nullptr},
    };
    for (const Case& c : cases) {
        // A marker that no case produces as its path, so a refused name that still wrote to the
        // output would show up in the comparison below.
        std::string path = "unchanged";
        const bool inside = entryPathInside(c.name, &path);
        EXPECT_EQ(inside, c.path != nullptr) << c.name;
        EXPECT_EQ(path, c.path ? c.path : "unchanged") << c.name;
    }
}
