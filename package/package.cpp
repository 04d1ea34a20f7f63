#include "package/package.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_names.h"
#include "platform/platform.h"

namespace {

// Reads a whole file into a new block; false (holding nothing) on failure.
bool readWholeFile(const char* path, AllocatedBlock& data, uint32_t* size) {
    FILE* file = openFile(path, "rb");
    if (file == nullptr) return false;
    bool ok = false;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length >= 0 && uint64_t(length) <= UINT32_MAX - 1 && std::fseek(file, 0, SEEK_SET) == 0) {
        AllocatedBlock block(static_cast<uint8_t*>(std::malloc(length > 0 ? size_t(length) : 1)));
        if (block != nullptr && std::fread(block.get(), 1, size_t(length), file) == size_t(length)) {
            data = std::move(block);
            *size = uint32_t(length);
            ok = true;
        }
    }
    std::fclose(file);
    return ok;
}

}  // namespace

bool PackageFile::release() {
    if (data == nullptr) return false;
    data.reset();
    return true;
}

bool PackageFile::load(const char* name) {
    if (name == nullptr) return false;
    if (mode == PackageMode::Directory) {
        release();
        size = 0;
        // The prefix and the name are joined as they stand: a prefix naming a
        // folder ends with its own separator.
        const std::string path = prefix + name;
        if (path.size() > PathLimit) return false;
        return readWholeFile(path.c_str(), data, &size);
    }
    if (mode == PackageMode::Archive) {
        if (archive == nullptr || archive->data == nullptr) return false;
        release();
        size = 0;
        uint8_t* block = nullptr;
        const bool extracted = ExtractEntry(&block, &size, name, archive, password) != 0;
        data.reset(block);
        return extracted;
    }
    return false;
}

Package::~Package() { close(); }

bool Package::open(PackageMode openMode, const char* path, const char* passwordText) {
    if (archiveBytes != nullptr) close();

    if (openMode == PackageMode::Directory) {
        // Whatever was open before is closed, and stays so when the prefix is
        // refused: longer prefixes would be cut and name another folder.
        failOpen();
        if (path != nullptr && std::strlen(path) > PrefixLimit) return false;
        if (path != nullptr) file.prefix = path;
        file.mode = PackageMode::Directory;
        return true;
    }
    if (openMode != PackageMode::Archive) {
        failOpen();
        return false;
    }

    // Values below 1024 are resource numbers, not texts. The whole pointer is
    // compared, so that no text's address is taken for a number.
    const uintptr_t pathValue = reinterpret_cast<uintptr_t>(path);
    if (pathValue < 1024) {
        archive = MemoryArchive{nullptr, 0, 0};
        platform::DataResource resource{};
        if (!findResource || !findResource(int(pathValue & 0xFFFF), &resource) || resource.data == nullptr) {
            failOpen();
            return false;
        }
        archive = MemoryArchive{resource.data, resource.size, 0};
    } else {
        uint32_t length = 0;
        if (!readWholeFile(path, archiveBytes, &length)) {
            failOpen();
            return false;
        }
        archiveSize = int64_t(length);
        archive = MemoryArchive{archiveBytes.get(), length, 0};
    }

    wipePassword();
    if (passwordText != nullptr) password = passwordText;
    file.archive = &archive;
    mode = PackageMode::Archive;
    file.mode = PackageMode::Archive;
    file.password = password ? password->c_str() : nullptr;
    return true;
}

void Package::failOpen() {
    close();
    archive = MemoryArchive{};
    file.archive = nullptr;
    file.prefix.clear();
}

void Package::close() {
    archiveBytes.reset();
    mode = PackageMode::Closed;
    archiveSize = -1;
    wipePassword();
    file.mode = PackageMode::Closed;
    file.password = nullptr;
}

void Package::wipePassword() {
    if (password) explicit_bzero(password->data(), password->size());
    password.reset();
}
