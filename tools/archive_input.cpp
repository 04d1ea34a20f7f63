/*
 * Turns a command's arguments into settings, a password and a mapped archive, then unpacks chosen
 * entries in one walk. openArchiveCommand chains the first three steps and stops at the first that
 * fails. extractEntries then hands each entry's bytes, or its problem, to the caller's callbacks
 * and moves the progress on by the same sums that made up its total.
 */
#include "tools/archive_input.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "archive/archive_walk.h"
#include "base/file_names.h"
#include "tools/command_line.h"

bool readArchiveArguments(int argc, char** argv, unsigned options, ArchiveArguments* arguments,
                          std::string& problem) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // A lone "-" is too short to be an option, so it counts as positional, as does everything
        // after "--".
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            arguments->positional.push_back(argv[i]);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--password-file") {
            if (!hasValue) return failWith(problem, "--password-file needs a file");
            arguments->passwordFile = argv[++i];
        } else if (arg == "-o" && (options & OutputOptions)) {
            if (!hasValue) return failWith(problem, "-o needs a file or folder");
            // The next argument is taken whatever it looks like: "-o --force" names the output
            // "--force" and leaves force unset.
            arguments->output = argv[++i];
        } else if (arg == "--force" && (options & OutputOptions)) {
            arguments->force = true;
        } else if ((arg == "-q" || arg == "--quiet") && (options & QuietOption)) {
            arguments->quiet = true;
        } else {
            return failWith(problem, "unknown option " + arg);
        }
    }
    return true;
}

bool readPassword(const char* passwordFile, std::string* password, std::string& problem) {
    password->clear();
    if (passwordFile == nullptr) {
        if (const char* env = std::getenv("QUORREL_PASSWORD")) *password = env;
        return true;
    }
    std::ifstream in(pathFromUtf8(passwordFile), std::ios::binary);
    if (!in) return failWith(problem, std::string("cannot read the password file '") + passwordFile + "'");
    std::getline(in, *password);
    // Binary mode can leave the '\r' of a CRLF line in place, and it would otherwise become part
    // of the password.
    if (!password->empty() && password->back() == '\r') password->pop_back();
    return true;
}

// Returns -1 when the command may go on, else the exit status to return at once. `most` counts the
// archive itself, and 0 sets no limit.
int openArchiveCommand(int argc, char** argv, unsigned options, size_t most, ArchiveArguments* arguments,
                       std::string* password, ArchiveFile* file) {
    std::string problem;
    if (!readArchiveArguments(argc, argv, options, arguments, problem)) return commandLineError(argv[0], problem);
    const size_t count = arguments->positional.size();
    if (count == 0) return commandLineError(argv[0], "an archive is needed");
    if (most > 0 && count > most) return commandLineError(argv[0], "too many arguments");
    if (!readPassword(arguments->passwordFile, password, problem)) {
        std::fprintf(stderr, "quorrel-tool: %s\n", problem.c_str());
        return 1;
    }
    return mapArchiveFile(arguments->positional[0], file) ? -1 : 1;
}

void extractEntries(MemoryArchive* archive, const std::string& password, const ArchiveListing& listing,
                    const std::vector<uint32_t>& indexes, bool quiet, Progress& progress, const TakeEntry& take,
                    const EntryFailed& failed) {
    // The bytes the walk reads up to each entry: in a solid archive every
    // entry's up to it, else the entry's own.
    auto bytesUpTo = [&](uint32_t from, uint32_t index) {
        uint64_t bytes = 0;
        for (uint32_t i = listing.solid ? from : index; i <= index && i < listing.entries.size(); i++)
            bytes += listing.entries[i].unpackedSize;
        return bytes;
    };
    uint64_t total = 0;
    // Indexes must ascend: for 2 and 5 in a solid archive the sums cover entries 0 to 2, then 3 to
    // 5; otherwise just 2 and 5.
    for (size_t k = 0; k < indexes.size(); k++) total += bytesUpTo(k > 0 ? indexes[k - 1] + 1 : 0, indexes[k]);
    startProgress(progress, total, progressWanted(quiet));

    ArchiveWalk walk;
    const ExtractResult started = StartArchiveWalk(walk, archive, password.empty() ? nullptr : password.c_str());
    for (size_t k = 0; k < indexes.size(); k++) {
        const uint32_t index = indexes[k];
        uint8_t* data = nullptr;
        uint32_t size = 0;
        // If the walk could not start, every entry is given that same failure, so the callback
        // still hears of each by index.
        const ExtractResult result = started.ok ? ExtractWalkEntry(walk, index, &data, &size) : started;
        bool goOn;
        if (result.ok) {
            goOn = take(index, data, size);
            // The buffer lives only until `take` returns, so a callback must write or copy what it
            // needs.
            std::free(data);
        } else {
            goOn = failed(index, result.problem ? result.problem : "failed");
        }
        if (!goOn) break;
        // Failed entries advance too, since their bytes are in the total.
        advanceProgress(progress, bytesUpTo(k > 0 ? indexes[k - 1] + 1 : 0, index));
    }
    clearProgress(progress);
}
