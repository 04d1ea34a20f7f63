#include "tools/archive_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/file_names.h"

bool takePassword(int argc, char** argv, std::string* password, std::vector<const char*>* rest) {
    password->clear();
    bool fromFile = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--password-file") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quorrel-tool: --password-file needs a file\n");
                return false;
            }
            std::ifstream in(pathFromUtf8(argv[++i]), std::ios::binary);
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
