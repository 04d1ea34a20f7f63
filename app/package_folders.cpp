#include "app/package_folders.h"

#include <filesystem>
#include <system_error>

std::vector<std::string> packageFolders(const std::string& programFolder) {
    return {programFolder};
}

std::string locatePackage(const char* name, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::string path = folder + name;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return folders.empty() ? std::string(name) : folders.front() + name;
}
