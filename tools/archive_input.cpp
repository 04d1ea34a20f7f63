#include "tools/archive_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

bool readWholeFile(const char* path, std::vector<uint8_t>* bytes) {
    // One sized read: archives are read whole, and byte-wise stream
    // iteration would cost more than extracting them.
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "quorrel-tool: cannot open '%s'\n", path);
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && static_cast<unsigned long>(length) <= UINT32_MAX &&
         std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(length));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    if (!ok) {
        bytes->clear();
        std::fprintf(stderr, "quorrel-tool: cannot read '%s'\n", path);
    }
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
