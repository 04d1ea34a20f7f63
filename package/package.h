// Packages: sources of named files, either a directory on disk or an archive
// held whole in memory, each with one file slot.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "archive/extract.h"

namespace platform {
struct DataResource;
}

// A package's source, and the mode argument of Package::open: a 32-bit
// signed value, 0 for a directory and 2 for an archive.
enum class PackageMode : int32_t {
    Closed = -1,
    Directory = 0,
    Archive = 2,
};

// A block reserved with the standard allocator (the archive reader's blocks,
// and the files read whole here), released with its release.
struct BlockRelease {
    void operator()(uint8_t* block) const { std::free(block); }
};
using AllocatedBlock = std::unique_ptr<uint8_t, BlockRelease>;

// The longest directory prefix, and the longest path a prefix and a name
// make: longer ones are refused rather than cut to name another file.
constexpr size_t PrefixLimit = 255;
constexpr size_t PathLimit = 511;

// The one file slot of a package: holds one loaded file at a time.
class PackageFile {
public:
    // Loads the named file; true when its contents are now in `data`.
    bool load(const char* name);
    uint8_t* getData() const { return data.get(); }
    // Frees the block held; false if there was none.
    bool release();

    AllocatedBlock data;
    PackageMode mode = PackageMode::Directory;  // source of the next load
    const char* password = nullptr;             // borrowed from the package
    std::string prefix;                         // directory prefix, PrefixLimit at most
    MemoryArchive* archive = nullptr;           // borrowed from the package
    uint32_t size = 0;
};

class Package {
public:
    Package() = default;
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Directory: the directory named by `path` (null: the current directory);
    // Archive: the archive file `path`, or when the value of `path` is below 1024,
    // the embedded data resource with that number, looked up with
    // `findResource` (none set: no resource is found). True when open.
    bool open(PackageMode mode, const char* path, const char* password = nullptr);
    void close();

    PackageMode mode = PackageMode::Closed;
    AllocatedBlock archiveBytes;
    int64_t archiveSize = -1;  // every length up to the largest file read, 4 GiB - 1
    std::optional<std::string> password;  // a copy of the one open was given; wiped by close
    MemoryArchive archive;
    PackageFile file;
    // Finds the program's embedded resources; the player sets the platform's
    // (platform::findDataResource).
    bool (*findResource)(int id, platform::DataResource* out) = nullptr;

private:
    // Leaves the package not open, with no archive, prefix or password left
    // behind for the file slot: after a failed open nothing loads.
    void failOpen();
    // Overwrites the copy of the password before letting it go.
    void wipePassword();
};

// The path argument of Package::open for an embedded resource.
inline const char* resourcePath(int id) {
    return reinterpret_cast<const char*>(static_cast<intptr_t>(id));
}
