// What the archive commands share: mapping an archive file into memory,
// taking the password from a file or the environment (never from the command
// line), and extracting entries in one pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/extract.h"
#include "archive/listing.h"
#include "tools/progress.h"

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

// The options of the archive commands, as read from their command lines.
struct ArchiveArguments {
    std::vector<const char*> positional;
    const char* passwordFile = nullptr;
    const char* output = nullptr;  // -o
    bool force = false;
    bool quiet = false;
};

// Which options a command takes besides --password-file.
enum ArchiveOptions : unsigned {
    OutputOptions = 1,  // -o PATH and --force
    QuietOption = 2,    // -q, --quiet
};

// Reads an archive command's arguments (argv[0] is its name) into `arguments`;
// "--" ends the options. False, with what is wrong with them in `problem`.
bool readArchiveArguments(int argc, char** argv, unsigned options, ArchiveArguments* arguments,
                          std::string& problem);

// The password: the first line of `passwordFile` (when not null), else the
// environment variable QUORREL_PASSWORD, else empty. False, with why it could
// not be read in `problem`.
bool readPassword(const char* passwordFile, std::string* password, std::string& problem);

// What every archive command does first: reads its arguments (with
// readArchiveArguments), one positional argument at least and `most` at most
// (0: any number), reads the password and maps the archive, the first
// positional argument. Returns -1 when the command goes on, else its exit
// status (2 for a wrong command line, 1 for a failure, the reason on standard
// error).
int openArchiveCommand(int argc, char** argv, unsigned options, size_t most, ArchiveArguments* arguments,
                       std::string* password, ArchiveFile* file);

// Extracts the entries at `indexes` (in the archive's order, each once) in one
// walk over the archive: a solid archive is decoded once, up to the last of
// them. Each entry's bytes go to `take`, or the reason it failed to `failed`;
// either returns whether the walk goes on (false once the command must stop).
// `progress` counts the bytes of the entries read on the way (in a solid
// archive those passed over too), unless `quiet`; the callbacks take its line
// off before they print (clearBeforeOutput, clearProgress), and it is gone at
// the end.
using TakeEntry = std::function<bool(uint32_t index, const uint8_t* data, uint32_t size)>;
using EntryFailed = std::function<bool(uint32_t index, const char* problem)>;
void extractEntries(MemoryArchive* archive, const std::string& password, const ArchiveListing& listing,
                    const std::vector<uint32_t>& indexes, bool quiet, Progress& progress, const TakeEntry& take,
                    const EntryFailed& failed);
