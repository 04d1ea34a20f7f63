// The output folder on Windows: each step of an entry's path is looked at
// before it is taken, and a link there (a symbolic link or a junction)
// refused; names Windows cannot hold as stored are refused before any step.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "base/file_names.h"
#include "tools/command_line.h"
#include "tools/output_folder.h"
#include "tools/output_folder_shared.h"
#include "tools/whole_file.h"
#include "tools/windows_names.h"

namespace fs = std::filesystem;

namespace {

// Symbolic links and junctions alike are reparse points. (The C++ library's
// symlink_status reports a junction, and under Wine a symbolic link too, as a
// plain folder.)
bool isLink(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The path as Windows tells names apart: with the letters of every script in
// capitals (the invariant locale's upper case, as the file system folds).
std::string foldedName(const std::string& relative) {
    const std::wstring wide = pathFromUtf8(relative).wstring();
    std::wstring upper(wide.size(), L'\0');
    const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), int(wide.size()),
                                   upper.data(), int(upper.size()), nullptr, nullptr, 0);
    if (size <= 0) return relative;
    upper.resize(size_t(size));
    return utf8FromPath(fs::path(upper));
}

}  // namespace

bool openFolderHandle(OutputFolder& folder, std::string& problem) {
    std::error_code error;
    if (fs::is_directory(pathFromUtf8(folder.path), error)) return true;
    return failWith(problem, error ? error.message() : "not a folder");
}

void closeOutputFolder(OutputFolder&) {}

bool writeEntry(OutputFolder& folder, const std::string& entry, const std::string& relative, bool isFolder,
                const uint8_t* data, uint32_t size) {
    const std::string unfit = windowsNameProblem(relative);
    if (!unfit.empty()) return refuseEntry(folder, entry, "refused: " + unfit);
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
    const std::string identity = foldedName(relative);
    if (!mayReplace(folder, entry, relative, identity)) return false;
    const WholeFileResult result = writeWholeFile(utf8FromPath(target), data, size, folder.force);
    if (result.outcome == WholeFile::Exists) return refuseEntry(folder, entry, fileExists(folder.path, relative));
    if (result.outcome != WholeFile::Written)
        return refuseEntry(folder, entry, cannotWrite(folder.path, relative, result.reason));
    rememberWritten(folder, entry, identity, identity);
    return true;
}
