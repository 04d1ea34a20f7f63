/*
 * Runs readKeymapFile on real descriptors: in-memory files whose true length and stated size may
 * disagree, then a pipe. Both tests also check that the reader closed the descriptor it was given,
 * so neither closes that one itself.
 */
#include "platform/linux_wayland_keymap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

using platform::linux_layer::maxKeymapBytes;
using platform::linux_layer::readKeymapFile;
using namespace std::string_literals;

// A file holding `bytes`, as a compositor passes it.
int keymapFile(const std::string& bytes) {
    const int fd = memfd_create("keymap-test", MFD_CLOEXEC);
    if (fd >= 0 && !bytes.empty()) {
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    return fd;
}

// F_GETFD fails on a descriptor that is not open. Ask right after the read: a descriptor opened in
// between could take the same number and look like the old one.
bool closed(int fd) { return fcntl(fd, F_GETFD) == -1; }

struct KeymapCase {
    const char* name;
    std::string bytes;  // the file
    // Set apart from bytes.size() so that the two can disagree: 1u << 16 claims 65536 bytes of a
    // file that holds 15.
    uint32_t size;      // the size the compositor says
    std::string text;   // what is read
};

TEST(WaylandKeymap, ReadsWithinTheSizeAndTheFileOnly) {
    const std::string keymap = "xkb_keymap { };";
    const KeymapCase cases[] = {
        {"ended by a NUL", keymap + '\0', static_cast<uint32_t>(keymap.size() + 1), keymap},
        {"ended by the size", keymap + "garbage", static_cast<uint32_t>(keymap.size()), keymap},
        {"a NUL before the end stops it", "xkb\0rest"s, 8, "xkb"},
        {"a size of 0", keymap, 0, ""},
        {"a size past the file's end", keymap, 1u << 16, ""},
        {"an empty file", "", 16, ""},
        {"a size above the limit", keymap, maxKeymapBytes + 1, ""},
    };
    for (const KeymapCase& c : cases) {
        const int fd = keymapFile(c.bytes);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(readKeymapFile(fd, c.size), c.text) << c.name;
        EXPECT_TRUE(closed(fd)) << c.name;
    }
}

TEST(WaylandKeymap, ANonFileDescriptorIsRefused) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "xkb", 3), 3);
    EXPECT_EQ(readKeymapFile(pipeEnds[0], 3), "");  // a pipe has no size to check: nothing is mapped
    EXPECT_TRUE(closed(pipeEnds[0]));
    // Only the write end is left to close, as readKeymapFile closed the other.
    close(pipeEnds[1]);
}

}  // namespace
