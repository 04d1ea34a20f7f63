// Files written whole or not at all: the bytes go to a new file beside the
// target under a temporary name, created exclusively (never an existing file,
// never through a link) and unique to the process, which is renamed to the
// target's name once complete. A failure (a full disk, say) removes the
// temporary and leaves whatever was at the target as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class WholeFile { Written, Exists, Failed };

struct WholeFileResult {
    WholeFile outcome = WholeFile::Failed;
    std::string reason;  // the system's words, when Failed
};

// Writes `size` bytes at `data` as the file `path`. With `replace` an existing
// file there is replaced (a link there is replaced itself); without it a file
// there, also one that appears meanwhile, is kept and the result is Exists.
WholeFileResult writeWholeFile(const std::string& path, const uint8_t* data, size_t size, bool replace);

// A name for the temporary file beside a target, different for each attempt
// and each process.
std::string temporaryName(int attempt);

// Whether `name` (a file's name, without its folder) is one temporaryName
// gives, in any process.
bool isTemporaryName(const std::string& name);

// How many names writeWholeFile tries before it gives up.
constexpr int TemporaryAttempts = 100;
