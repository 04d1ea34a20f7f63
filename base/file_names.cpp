/*
 * Names change type byte by byte between std::string and std::u8string, because std::filesystem
 * reads char8_t text as UTF-8 on every system.
 */
#include "base/file_names.h"

std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* openFile(const char* utf8Name, const char* mode) {
#ifdef _WIN32
    // _wfopen wants the mode as wide text too, hence its conversion through a path.
    return _wfopen(pathFromUtf8(utf8Name).c_str(), pathFromUtf8(mode).c_str());
#else
    return std::fopen(utf8Name, mode);
#endif
}
