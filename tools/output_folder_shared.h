// What the two systems' output folders share: the parts of a path, the
// messages of a refused entry, and the one step each system takes its own way.
#pragma once

#include <string>
#include <vector>

#include "tools/output_folder.h"

// Opens the folder at folder.path, which exists. False, with the system's
// reason in `problem`, when that fails.
bool openFolderHandle(OutputFolder& folder, std::string& problem);

// The parts of a path with '/' between them.
std::vector<std::string> pathParts(const std::string& relative);

// Says on standard error why the entry stored as `entry` was not written;
// returns false.
bool refuseEntry(const OutputFolder& folder, const std::string& entry, const std::string& why);

// Whether `entry` may be written over the file `identity`: not when an
// earlier entry of this run wrote it, unless --force lets the later one win;
// then says which entry it replaces. False, with the reason on standard
// error, when refused.
bool mayReplace(const OutputFolder& folder, const std::string& entry, const std::string& relative,
                const std::string& identity);

// Remembers that `entry` wrote the file `identity`, which `replaced` (when not
// empty) was before.
void rememberWritten(OutputFolder& folder, const std::string& entry, const std::string& identity,
                     const std::string& replaced);

// The reasons, each naming the path `relative` inside the folder `folder`.
std::string linkInTheWay(const std::string& folder, const std::string& relative);
std::string cannotMakeFolder(const std::string& folder, const std::string& relative, const std::string& reason);
std::string fileExists(const std::string& folder, const std::string& relative);
std::string cannotWrite(const std::string& folder, const std::string& relative, const std::string& reason);
