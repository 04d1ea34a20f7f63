#include "platform/linux_wayland_keymap.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform::linux_layer {

std::string readKeymapFile(int fd, uint32_t size) {
    std::string text;
    struct stat file {};
    const bool fits = size > 0 && size <= maxKeymapBytes && fstat(fd, &file) == 0 &&
                      file.st_size >= static_cast<off_t>(size);
    // Private: from version 7 of wl_keyboard the compositor may hand a file
    // it shares with every client, which only a private mapping may read.
    void* map = fits ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    if (map != MAP_FAILED) {
        const char* bytes = static_cast<const char*>(map);
        text.assign(bytes, strnlen(bytes, size));
        munmap(map, size);
    }
    if (fd >= 0) close(fd);
    return text;
}

}  // namespace platform::linux_layer
