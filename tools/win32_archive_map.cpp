// Mapping an archive file into memory with a Win32 file mapping.
#include <windows.h>

#include <cstdio>

#include "base/file_names.h"
#include "tools/archive_input.h"

// mapping is set only for a real view; the static byte that stands in for an empty file never
// reaches UnmapViewOfFile.
ArchiveFile::~ArchiveFile() {
    if (mapping) UnmapViewOfFile(mapping);
}

bool mapArchiveFile(const char* path, ArchiveFile* file) {
    // Windows refuses to map a file of zero length, so an empty archive points here instead: data
    // is non-null, size is 0, and static storage outlives the ArchiveFile.
    static const uint8_t empty[1] = {0};
    const HANDLE handle = CreateFileW(pathFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "quorrel-tool: cannot open '%s'\n", path);
        return false;
    }
    LARGE_INTEGER size{};
    // Pipes and consoles are turned away, and the size must fit the 32-bit field: 4294967295 bytes
    // pass, one more does not.
    bool ok = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
              size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= UINT32_MAX;
    if (ok && size.QuadPart == 0) {
        file->data = empty;
        file->size = 0;
    } else if (ok) {
        // A view keeps its mapping object alive, so the handles can go at once.
        const HANDLE mapping = CreateFileMappingA(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (mapping) CloseHandle(mapping);
        ok = view != nullptr;
        // The fields are filled in only once the view exists, so a failure leaves the caller's
        // ArchiveFile as it was.
        if (ok) {
            file->mapping = view;
            file->data = static_cast<const uint8_t*>(view);
            file->size = static_cast<uint32_t>(size.QuadPart);
        }
    }
    CloseHandle(handle);
    if (!ok) std::fprintf(stderr, "quorrel-tool: cannot read '%s'\n", path);
    return ok;
}
