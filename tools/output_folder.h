// The folder a whole archive is extracted into. Entries are written without
// ever going through a link already inside it: each folder on an entry's path
// is opened without following links, and each file is written whole beside
// its place and renamed into it (tools/whole_file.h), new or with --force in
// place of an existing file, so that nothing that file was linked to changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file this run wrote, to tell a later entry that lands on it from a file
// that was there before.
struct WrittenFile {
    std::string entry;  // the name stored in the archive
    // The file as the system tells files apart: its device and inode on
    // POSIX, its path without regard to letter case on Windows.
    std::string identity;
};

struct OutputFolder {
    std::string path;  // as given; messages show paths inside it from here
    bool force = false;
    int fd = -1;  // the folder opened, where the system opens folders
    std::vector<WrittenFile> written;
    std::function<void()> beforeMessage;  // called before a message on standard error, when set
};

// Makes the folder (and the folders above it) where missing and opens it.
// False, with the reason on standard error, when that fails.
bool openOutputFolder(OutputFolder& folder, const std::string& path, bool force);
void closeOutputFolder(OutputFolder& folder);

// Makes the folders of `relative` ('/' between its parts, as entryPathInside
// gives it), every part when `isFolder`, and else writes `size` bytes at
// `data` as the file its last part names. `entry` is the stored name, for the
// messages. Refused, with the reason on standard error: a link or a file where
// a folder goes, a link where the file goes, an existing file without
// `force`, and a file an earlier entry of this run wrote without `force`
// (with it the later entry wins, and a note on standard error says so).
bool writeEntry(OutputFolder& folder, const std::string& entry, const std::string& relative, bool isFolder,
                const uint8_t* data, uint32_t size);
