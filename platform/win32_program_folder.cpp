// The folder of the running program, where the data packages lie, in UTF-8.
#include "platform/win32_window.h"

#include <string>

#include "base/file_names.h"

namespace platform {

const char* programFolder() {
    static const std::string folder = [] {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (n == 0) return std::string();
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            if (path.size() >= 32768) return std::string();  // longer than any Windows path
            path.resize(path.size() * 2);
        }
        const size_t slash = path.find_last_of(L"\\/");
        return slash == std::wstring::npos ? std::string() : utf8FromPath(path.substr(0, slash + 1));
    }();
    return folder.c_str();
}

}  // namespace platform
