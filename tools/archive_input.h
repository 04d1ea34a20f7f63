// What the archive commands share: mapping an archive file into memory and
// taking the password from a file or the environment, never from the command
// line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
