// quorrel-tool extract ARCHIVE NAME [-o FILE]: one entry to a file or to
// standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/extract.h"
#include "tools/archive_input.h"
#include "tools/archive_commands.h"

int runArchiveExtract(int argc, char** argv) {
    std::string password;
    std::vector<const char*> args;
    const char* outputPath = nullptr;
    if (!takePassword(argc, argv, &password, &args)) return 2;
    std::vector<const char*> positional;
    for (size_t i = 0; i < args.size(); i++) {
        if (std::strcmp(args[i], "-o") == 0 && i + 1 < args.size()) outputPath = args[++i];
        else positional.push_back(args[i]);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: quorrel-tool extract ARCHIVE NAME [-o FILE]\n");
        return 2;
    }
    ArchiveFile file;
    if (!mapArchiveFile(positional[0], &file)) return 1;
    MemoryArchive archive{file.data, file.size, 0};
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!ExtractEntry(&data, &size, positional[1], &archive, password.empty() ? nullptr : password.c_str())) {
        const char* why = LastExtractProblem();
        std::fprintf(stderr, "quorrel-tool: %s: %s\n", positional[1], why ? why : "failed");
        return 1;
    }
    FILE* out = outputPath ? std::fopen(outputPath, "wb") : stdout;
    bool written = out != nullptr && std::fwrite(data, 1, size, out) == size;
    if (out != nullptr && (outputPath ? std::fclose(out) : std::fflush(out)) != 0) written = false;
    std::free(data);
    if (!written) {
        std::fprintf(stderr, "quorrel-tool: cannot write '%s'\n", outputPath ? outputPath : "standard output");
        return 1;
    }
    return 0;
}
