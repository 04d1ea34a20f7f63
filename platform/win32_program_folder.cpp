// The folder of the running program, where the data packages lie.
#include "platform/win32_window.h"

#include <string>

namespace platform {

const char* programFolder() {
    static const std::string folder = [] {
        std::string path(MAX_PATH, '\0');
        for (;;) {
            const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (n == 0) return std::string();
            if (n < path.size()) {
                path.resize(n);
                break;
            }
            if (path.size() >= 32768) return std::string();  // longer than any Windows path
            path.resize(path.size() * 2);
        }
        const size_t slash = path.find_last_of("\\/");
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }();
    return folder.c_str();
}

}  // namespace platform
