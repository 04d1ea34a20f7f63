// A folder of its own under the system's temporary folder for one test, made
// with mkdtemp (so no two tests or processes share one) and removed with
// everything in it when the record goes, unless it is to be kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The environment variable that names the user's temporary folder, for tests
// that move it: TMPDIR on Linux; TMP, which GetTempPath reads first, on Windows.
#ifdef _WIN32
constexpr const char* TemporaryFolderVariable = "TMP";
#else
constexpr const char* TemporaryFolderVariable = "TMPDIR";
#endif

struct ScratchFolder {
    // `prefix` starts the folder's name, so a left-over folder says which
    // test made it. Throws std::runtime_error when the folder cannot be made.
    explicit ScratchFolder(const std::string& prefix = "quorrel-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of `name` inside the folder.
    std::string file(const std::string& name) const;

    // Writes a file inside the folder (making the folders on its path),
    // replacing any file of that name.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void write(const std::string& name, const std::string& text) const;

    std::filesystem::path path;
    bool keep = false;  // leave the folder in place (for a look after a failure)
};
