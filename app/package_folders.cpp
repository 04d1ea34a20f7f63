#include "app/package_folders.h"

#include <filesystem>
#include <system_error>

#include "base/file_names.h"

std::vector<std::string> packageFolders(const std::string& programFolder) {
    // An installed player keeps its packages in PREFIX/share/quorrel beside
    // PREFIX/bin. Without a known program folder only the working folder is
    // looked in.
    if (programFolder.empty()) return {programFolder};
    return {programFolder, programFolder + "../share/quorrel/"};
}

std::string locatePackage(const char* name, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::string path = folder + name;
        std::error_code error;
        if (std::filesystem::is_regular_file(pathFromUtf8(path), error)) return path;
    }
    return folders.empty() ? std::string(name) : folders.front() + name;
}
