/*
 * Steers SDL's disk driver through environment variables, so startOutputCapture must run before
 * SDL opens its audio; the folder it makes is remembered here for endOutputCapture.
 */
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/output_capture.h"

namespace {
std::filesystem::path folder;
}

std::string startOutputCapture() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver) setenv("SDL_AUDIODRIVER", "disk", 1);
    else if (std::string(driver) != "disk") {
        std::fprintf(stderr, "SDL_AUDIODRIVER is %s, not disk\n", driver);
        return {};
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return {};
    }
    folder = pattern;
    const std::string capture = (folder / "output.raw").string();
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    return capture;
}

void endOutputCapture() {
    std::error_code ignored;
    // An empty path means nothing was started or it is already removed, so an extra call deletes
    // nothing.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    folder.clear();
}

std::vector<int16_t> readOutputCapture(const std::string& path) { return readRawCapture(path); }
