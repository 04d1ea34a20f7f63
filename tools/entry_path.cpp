/*
 * Cuts a stored name at slashes and backslashes and rebuilds it from the parts worth keeping,
 * giving up at the first sign that it leads elsewhere. The result is written only on success, so a
 * refused name leaves *relative as it was.
 */
#include "tools/entry_path.h"

bool entryPathInside(const std::string& name, std::string* relative) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    const bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (driveLetter) return false;
    std::string path;
    size_t start = 0;
    // With <= a trailing separator yields one last empty part, which is dropped: "docs/" gives
    // "docs".
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        if (!path.empty()) path += '/';
        path += part;
    }
    if (path.empty()) return false;
    *relative = path;
    return true;
}
