// What the archive commands share: mapping an archive file into memory,
// taking the password from a file or the environment (never from the command
// line), and extracting entries in one pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/extract.h"

// An archive file mapped read-only into memory: the commands hand it to the
// reader as a MemoryArchive without copying it, so a command that needs one
// entry touches only the pages its walk reads.
struct ArchiveFile {
    ArchiveFile() = default;
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    void* mapping = nullptr;  // null for an empty file
};

// Maps the whole file; false (with a message on standard error) on failure.
bool mapArchiveFile(const char* path, ArchiveFile* file);

// Takes "--password-file FILE" out of the arguments (argv[0] is the command's
// name) and leaves the rest in `rest`. The password is the file's first line,
// else the environment variable QUORREL_PASSWORD, else empty. False on a bad
// option or an unreadable password file.
bool takePassword(int argc, char** argv, std::string* password, std::vector<const char*>* rest);

// Extracts the entries at `indexes` (in the archive's order, each once) in one
// walk over the archive: a solid archive is decoded once, up to the last of
// them. Each entry's bytes go to `take`, or the reason it failed to `failed`.
using TakeEntry = std::function<void(uint32_t index, const uint8_t* data, uint32_t size)>;
using EntryFailed = std::function<void(uint32_t index, const char* problem)>;
void extractEntries(MemoryArchive* archive, const std::string& password, const std::vector<uint32_t>& indexes,
                    const TakeEntry& take, const EntryFailed& failed);
