// Where the data packages are looked for: folders in order of preference,
// starting with the program's own folder, whatever the working folder is.
#pragma once

#include <string>
#include <vector>

// The folders, each ending in '/', for a program whose file lies in
// `programFolder` (ending in '/'; empty when unknown, which leaves the
// working folder).
std::vector<std::string> packageFolders(const std::string& programFolder);

// The path of the package `name` in the first folder that holds a file of
// that name; when none does, in the first folder, where the asset check then
// reports it missing.
std::string locatePackage(const char* name, const std::vector<std::string>& folders);
