/*
 * Exercises the scratch folder on the real file system: naming, writing, removal and failure.
 * Paths are copied out of inner blocks so that they can be looked at once the folder's destructor
 * has run.
 */
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// A missing file also reads as an empty string, so emptiness alone does not prove that a file
// exists.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ScratchFolder, EachIsANewEmptyFolderUnderTheTemporaryFolder) {
    // The same prefix twice, so the names can differ by their suffix alone.
    ScratchFolder a("quorrel-scratch"), b("quorrel-scratch");
    EXPECT_NE(a.path, b.path);
    for (const ScratchFolder* f : {&a, &b}) {
        EXPECT_TRUE(fs::is_directory(f->path));
        EXPECT_TRUE(fs::is_empty(f->path));
        // Windows names the temporary folder with a separator at its end.
        EXPECT_EQ(f->path.parent_path() / "", fs::temp_directory_path() / "");
        EXPECT_EQ(f->path.filename().string().rfind("quorrel-scratch-", 0), 0u) << f->path;
    }
}

TEST(ScratchFolder, WritesMakeTheirFoldersAndReplaceEarlierFiles) {
    ScratchFolder folder;
    folder.write("a/b/c.bin", std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(contents(folder.file("a/b/c.bin")), std::string("\x01\x02\x03", 3));
    // The new text is shorter than the old bytes, so a write that did not truncate would leave the
    // 3 behind.
    folder.write("a/b/c.bin", std::string("xy"));
    EXPECT_EQ(contents(folder.file("a/b/c.bin")), "xy");
    folder.write("empty", std::string());
    EXPECT_TRUE(fs::is_regular_file(folder.file("empty")));
    EXPECT_EQ(fs::file_size(folder.file("empty")), 0u);
}

TEST(ScratchFolder, GoesWithEverythingInItUnlessKept) {
    fs::path removed, kept;
    {
        ScratchFolder folder;
        folder.write("deep/inside/file", std::string("data"));
        removed = folder.path;
    }
    EXPECT_FALSE(fs::exists(removed));
    {
        ScratchFolder folder;
        folder.write("file", std::string("data"));
        folder.keep = true;
        kept = folder.path;
    }
    EXPECT_EQ(contents((kept / "file").string()), "data");
    // The destructor left this folder in place, so the test removes it itself.
    fs::remove_all(kept);
}

TEST(ScratchFolder, ThrowsWhenNoFolderCanBeMade) {
    // Made before the variable changes, because its own constructor needs the real temporary
    // folder.
    ScratchFolder outer;
    outer.write("not-a-folder", std::string("x"));
    const char* old = std::getenv(TemporaryFolderVariable);
    // Copied at once, since setenv may invalidate the text that getenv returned; old serves later
    // just as a null test.
    const std::string saved = old ? old : "";
    setenv(TemporaryFolderVariable, outer.file("not-a-folder").c_str(), 1);
    // The failure may come from temp_directory_path instead of mkdtemp; its filesystem_error is a
    // runtime_error too.
    EXPECT_THROW(ScratchFolder(), std::runtime_error);
    if (old) setenv(TemporaryFolderVariable, saved.c_str(), 1);
    else unsetenv(TemporaryFolderVariable);
}

}  // namespace
