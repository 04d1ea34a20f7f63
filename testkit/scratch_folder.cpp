/*
 * Ties mkdtemp in the constructor to remove_all in the destructor through path: whatever path
 * holds at the end is deleted, unless keep is set.
 */
#include "testkit/scratch_folder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder " + pattern);
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (keep) return;
    // Failures go into a code that is dropped, since a destructor must not throw.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string ScratchFolder::file(const std::string& name) const { return (path / name).string(); }

void ScratchFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    fs::create_directories((path / name).parent_path());
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
    write(name, std::vector<uint8_t>(text.begin(), text.end()));
}
