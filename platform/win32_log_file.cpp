// The diagnostic log's files on Windows.
#include "platform/log_file.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "base/file_names.h"

namespace platform {

namespace {

HANDLE handleOf(LogFile file) { return reinterpret_cast<HANDLE>(file); }

// The user this process runs as, as a security identifier; empty on failure.
std::vector<uint8_t> thisUser() {
    std::vector<uint8_t> user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return user;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user.resize(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) user.clear();
    CloseHandle(token);
    return user;
}

PSID sidOf(std::vector<uint8_t>& user) { return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid; }

// Whether the file's owner is `user`.
bool ownedBy(HANDLE file, std::vector<uint8_t>& user) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool same = owner && EqualSid(owner, sidOf(user));
    LocalFree(descriptor);
    return same;
}

// A protected access list granting `user` alone full access to the file.
PSECURITY_DESCRIPTOR userOnly(std::vector<uint8_t>& user) {
    char* sid = nullptr;
    if (!ConvertSidToStringSidA(sidOf(user), &sid)) return nullptr;
    const std::string text = std::string("D:P(A;;FA;;;") + sid + ")";
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return nullptr;
    return descriptor;
}

}  // namespace

std::string temporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return ".\\";
    return utf8FromPath(std::wstring(folder, n));
}

LogFile openLogFile(const char* path, bool create) {
    std::vector<uint8_t> user = thisUser();
    if (user.empty()) return noLogFile;
    // A new file gets an access list granting this user alone.
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR ownerOnly = userOnly(user);
    if (!ownerOnly) return noLogFile;
    attributes.lpSecurityDescriptor = ownerOnly;
    // Reading the attributes and the owner needs rights of their own beside
    // writing (or only appending).
    const DWORD access = (create ? GENERIC_WRITE : FILE_APPEND_DATA | SYNCHRONIZE) | READ_CONTROL |
                         FILE_READ_ATTRIBUTES;
    // The reparse point itself is opened, not what it points to, so a link
    // planted in the folder is recognised below rather than followed.
    HANDLE file = CreateFileW(pathFromUtf8(path).c_str(), access, FILE_SHARE_READ, &attributes,
                              OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    LocalFree(ownerOnly);
    if (file == INVALID_HANDLE_VALUE) return noLogFile;
    BY_HANDLE_FILE_INFORMATION info;
    const bool plain = GetFileType(file) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(file, &info) &&
                       !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
                       info.nNumberOfLinks == 1 && ownedBy(file, user);
    if (!plain || (create && !SetEndOfFile(file))) {
        CloseHandle(file);
        return noLogFile;
    }
    return reinterpret_cast<LogFile>(file);
}

void writeLogFile(LogFile file, const char* text, size_t length) {
    if (file == noLogFile) return;
    std::string out;
    out.reserve(length + 8);
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    const char* at = out.data();
    size_t left = out.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
        if (!WriteFile(handleOf(file), at, chunk, &written, nullptr) || written == 0) return;
        at += written;
        left -= written;
    }
}

void closeLogFile(LogFile file) {
    if (file != noLogFile) CloseHandle(handleOf(file));
}

}  // namespace platform
