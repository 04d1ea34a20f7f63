// quorrel-tool pack: makes a RAR 2.x archive from files.
#pragma once

#include <string>
#include <vector>

#include "packer/archive_writer.h"

struct PackCommand {
    std::string archive;
    std::vector<std::string> files;  // as given: relative to `base`
    std::string base = ".";
    PackOptions options;
    std::string passwordFile;
    bool haveMtime = false;
    uint32_t mtime = 0;  // DOS time for every entry, when haveMtime
    bool quiet = false;  // -q: nothing but errors
};

// Reads the command line (argv[0] is the command's name). False, with what is
// wrong in `problem`. The password itself is not read here.
bool ParsePackArguments(int argc, char** argv, PackCommand& command, std::string& problem);

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (also with a
// 'T' between date and time), or a count of seconds since 1970-01-01 UTC, as a
// DOS time. False when the text is none of these.
bool ParseMtime(const std::string& text, uint32_t* dosTime);

// The entries to pack: every FILE read from BASE/FILE (a folder adds every
// file below it, in name order, but the archive being written and the
// temporary files archives are written to), named by its path relative to
// BASE with backslashes. False, with what is wrong in `problem`.
bool CollectEntries(const PackCommand& command, std::vector<PackEntry>& entries, std::string& problem);

// The command itself.
int RunPack(int argc, char** argv);
