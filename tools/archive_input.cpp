#include "tools/archive_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<uint64_t>(st.st_size) <= UINT32_MAX;
    if (ok && st.st_size == 0) {
        file->data = empty;
        file->size = 0;
    } else if (ok) {
        void* mapping = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = mapping != MAP_FAILED;
        if (ok) {
            file->mapping = mapping;
            file->data = static_cast<const uint8_t*>(mapping);
            file->size = static_cast<uint32_t>(st.st_size);
        }
    }
    ::close(fd);
    if (!ok) std::fprintf(stderr, "quorrel-tool: cannot read '%s'\n", path);
    return ok;
}

bool takePassword(int argc, char** argv, std::string* password, std::vector<const char*>* rest) {
    password->clear();
    bool fromFile = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--password-file") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quorrel-tool: --password-file needs a file\n");
                return false;
            }
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "quorrel-tool: cannot read the password file '%s'\n", argv[i]);
                return false;
            }
            std::getline(in, *password);
            if (!password->empty() && password->back() == '\r') password->pop_back();
            fromFile = true;
        } else {
            rest->push_back(argv[i]);
        }
    }
    if (!fromFile) {
        const char* env = std::getenv("QUORREL_PASSWORD");
        if (env) *password = env;
    }
    return true;
}
