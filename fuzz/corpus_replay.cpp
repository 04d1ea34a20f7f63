// Runs a fuzz target's entry point once over every file of the folders or
// files given, without libFuzzer: a plain build of each target replays its
// committed corpus as a test, so the targets keep building and no input that
// once passed starts to crash (a crash or a sanitizer report fails the run).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/file_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", utf8FromPath(file).c_str());
        return false;
    }
    // A block exactly as long as the input, so that a read past its end is
    // one the sanitizers see.
    const auto size = std::filesystem::file_size(file);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        std::fprintf(stderr, "cannot read %s\n", utf8FromPath(file).c_str());
        return false;
    }
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    size_t inputs = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) {
                    ok &= replay(entry.path());
                    inputs++;
                }
        } else {
            ok &= replay(path);
            inputs++;
        }
    }
    // An empty corpus would make the test pass without running anything.
    if (inputs == 0) {
        std::fprintf(stderr, "no inputs in the folders given\n");
        return 1;
    }
    std::printf("%zu inputs replayed\n", inputs);
    return ok ? 0 : 1;
}
