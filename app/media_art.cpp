/*
 * Finds the icon by its fixed place relative to the program's folder, resolves that to an absolute
 * path, and spells the path as a URL byte by byte.
 */
#include "app/media_art.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/file_names.h"

namespace {

// The largest of the sizes the installation draws the icon at.
constexpr const char* InstalledIcon = "../share/icons/hicolor/256x256/apps/quorrel.png";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/' || c == ':';
}

}  // namespace

std::string fileUrlOf(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes are read as unsigned because a negative char, as in UTF-8 text, would index
    // outside `hex`. Byte 0xC3 splits into 12 and 3 and becomes %C3.
    for (const unsigned char c : path) {
        if (unreserved(c)) {
            url += static_cast<char>(c);
            continue;
        }
        url += '%';
        url += hex[c >> 4];
        url += hex[c & 15];
    }
    return url;
}

std::string installedArtUrl(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    std::error_code error;
    // The two strings are joined as they are, so programFolder must end with a separator.
    const std::filesystem::path icon = pathFromUtf8(programFolder + InstalledIcon);
    if (!std::filesystem::is_regular_file(icon, error)) return {};
    // Resolving also removes the \"..\" step, so the URL names the share folder directly.
    const std::filesystem::path whole = std::filesystem::weakly_canonical(std::filesystem::absolute(icon, error), error);
    if (error) return {};
    // A URL's path has forward slashes and starts with one (file:///C:/...).
    std::string path = utf8FromPath(whole);
    std::replace(path.begin(), path.end(), '\\', '/');
    return fileUrlOf(path.front() == '/' ? path : "/" + path);
}
