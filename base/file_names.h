// File names as the program holds them: UTF-8 text on every system. Windows
// keeps names in UTF-16 and reads narrow names in the ANSI code page, which
// lacks most characters, so the narrow C and C++ calls are not used there.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// A path from UTF-8 text, and back.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string utf8FromPath(const std::filesystem::path& path);

// std::fopen for a UTF-8 name (Windows: _wfopen).
std::FILE* openFile(const char* utf8Name, const char* mode);
