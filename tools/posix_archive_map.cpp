// Mapping an archive file into memory with mmap.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tools/archive_input.h"

// An empty file sets no mapping: its data points at a static byte, which must not be unmapped.
ArchiveFile::~ArchiveFile() {
    if (mapping) ::munmap(mapping, size);
}

bool mapArchiveFile(const char* path, ArchiveFile* file) {
    static const uint8_t empty[1] = {0};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "quorrel-tool: cannot open '%s'\n", path);
        return false;
    }
    struct stat st;
    // The upper limit of 4294967295 bytes is there because the size is kept in 32 bits.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<uint64_t>(st.st_size) <= UINT32_MAX;
    // mmap refuses a length of zero, so an empty file gets a valid pointer to a static byte
    // instead.
    if (ok && st.st_size == 0) {
        file->data = empty;
        file->size = 0;
    } else if (ok) {
        void* mapping = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = mapping != MAP_FAILED;
        if (ok) {
            // The mapping outlives the descriptor closed below and is released by the destructor.
            file->mapping = mapping;
            file->data = static_cast<const uint8_t*>(mapping);
            file->size = static_cast<uint32_t>(st.st_size);
        }
    }
    ::close(fd);
    if (!ok) std::fprintf(stderr, "quorrel-tool: cannot read '%s'\n", path);
    return ok;
}
