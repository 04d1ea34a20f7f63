// Files written whole on Windows: the temporary is created with CREATE_NEW
// (which fails on anything already there, a link too) in the target's folder
// and moved into place with MoveFileExW, replacing only when asked to.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "base/file_names.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;

namespace {

std::string systemReason(DWORD error) { return std::error_code(int(error), std::system_category()).message(); }

// Sorts a system error into the two outcomes short of Written: a name already taken becomes
// Exists, anything else Failed.
WholeFileResult failure(DWORD error) {
    const bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return {exists ? WholeFile::Exists : WholeFile::Failed, systemReason(error)};
}

// WriteFile counts in 32 bits, so the data goes in pieces of at most 1 GiB: 2.5 GiB takes at least
// three calls. A call that writes nothing counts as a failure, since the loop would otherwise
// never end. With size 0 nothing is written and the result is true.
bool writeAll(HANDLE file, const uint8_t* data, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? DWORD(1u << 30) : DWORD(size);
        DWORD done = 0;
        if (!WriteFile(file, data, chunk, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

}  // namespace

WholeFileResult writeWholeFile(const std::string& path, const uint8_t* data, size_t size, bool replace) {
    const fs::path target = pathFromUtf8(path);
    // A path that ends in a separator, such as out/, names no file to write.
    if (!target.has_filename()) return failure(ERROR_DIRECTORY);
    // The temporary shares the target's folder so that the final move is a rename within one
    // volume.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    fs::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < TemporaryAttempts; attempt++) {
        temporary = folder / pathFromUtf8(temporaryName(attempt));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a taken name is worth another attempt; other errors, such as a missing folder,
        // would meet the next name too.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return failure(GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE) return {WholeFile::Failed, "no temporary name is free beside it"};
    bool ok = writeAll(file, data, size);
    // Read before CloseHandle, which may set an error of its own.
    DWORD error = GetLastError();
    // The file was opened without sharing, so it has to be closed before it can be moved. A failed
    // close counts as a failed write, but does not hide an earlier error.
    if (!CloseHandle(file) && ok) {
        ok = false;
        error = GetLastError();
    }
    // Without the replace flag the move fails on an existing target, and `failure` reports that as
    // Exists.
    if (ok && MoveFileExW(temporary.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return {WholeFile::Written, ""};
    // Taken before DeleteFileW can overwrite it.
    if (ok) error = GetLastError();
    DeleteFileW(temporary.c_str());
    return failure(error);
}
