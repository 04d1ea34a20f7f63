// The output folder on Windows: each step of an entry's path is looked at
// before it is taken, and a symbolic link there refused.
#include <filesystem>
#include <system_error>

#include "base/file_names.h"
#include "tools/output_folder.h"
#include "tools/output_folder_shared.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;

namespace {

bool isLink(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::is_symlink(status);
}

}  // namespace

std::string openFolderHandle(OutputFolder& folder) {
    std::error_code error;
    if (fs::is_directory(pathFromUtf8(folder.path), error)) return "";
    return error ? error.message() : "not a folder";
}

void closeOutputFolder(OutputFolder&) {}

bool writeEntry(OutputFolder& folder, const std::string& entry, const std::string& relative, bool isFolder,
                const uint8_t* data, uint32_t size) {
    const std::vector<std::string> parts = pathParts(relative);
    const size_t folders = isFolder ? parts.size() : parts.size() - 1;
    fs::path at = pathFromUtf8(folder.path);
    std::string walked;
    for (size_t k = 0; k < folders; k++) {
        walked += (k > 0 ? "/" : "") + parts[k];
        at /= pathFromUtf8(parts[k]);
        if (isLink(at)) return refuseEntry(folder, entry, linkInTheWay(folder.path, walked));
        std::error_code error;
        fs::create_directory(at, error);
        if (!error && !fs::is_directory(at, error)) error = std::make_error_code(std::errc::not_a_directory);
        if (error) return refuseEntry(folder, entry, cannotMakeFolder(folder.path, walked, error.message()));
    }
    if (isFolder) return true;
    const fs::path target = at / pathFromUtf8(parts.back());
    if (isLink(target)) return refuseEntry(folder, entry, linkInTheWay(folder.path, relative));
    // Windows tells file names apart without regard to letter case.
    std::string identity = relative;
    for (char& c : identity)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!mayReplace(folder, entry, relative, identity)) return false;
    const WholeFileResult result = writeWholeFile(utf8FromPath(target), data, size, folder.force);
    if (result.outcome == WholeFile::Exists) return refuseEntry(folder, entry, fileExists(folder.path, relative));
    if (result.outcome != WholeFile::Written)
        return refuseEntry(folder, entry, cannotWrite(folder.path, relative, result.reason));
    rememberWritten(folder, entry, identity, identity);
    return true;
}
