// The running program's folder on Linux, from the link /proc/self/exe.
#include <unistd.h>

#include <string>

#include "platform/platform.h"

namespace platform {

// Resolves the executable's link on the first call only and returns a pointer into the static
// result, so callers don't free it.
const char* programFolder() {
    static const std::string folder = [] {
        std::string path(4096, '\0');
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        // readlink cuts a long target silently, so a completely filled buffer counts as failure.
        if (length <= 0 || static_cast<size_t>(length) >= path.size()) return std::string();
        path.resize(static_cast<size_t>(length));
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }();
    return folder.c_str();
}

}  // namespace platform
