#include "platform/read_only_file.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace Platform {
namespace {

// The errno value that a C library would give for the system's error.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        default: return EIO;
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// ReadFile counts in DWORD.
constexpr size_t kMaxRead = size_t(1) << 30;

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

int ReadOnlyFile::Open(const char* path) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
    const std::wstring wide = WideFromUtf8(path);
    const HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder cannot be opened as a file: say so rather than "access denied".
        if (error == ERROR_ACCESS_DENIED && IsFolder(wide)) return EISDIR;
        return ErrnoOf(error);
    }
    handle_ = opened;
    return 0;
}

bool ReadOnlyFile::IsOpen() const { return handle_ != nullptr; }

int ReadOnlyFile::Status(Kind& kind, uint64_t& size) const {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle_, &information)) return ErrnoOf(GetLastError());
    const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind = folder ? Directory : GetFileType(handle_) == FILE_TYPE_DISK ? Regular : Other;
    size = (uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return 0;
}

int ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, size_t count, size_t& read) const {
    read = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (read < count) {
        const uint64_t at = offset + read;
        // On a handle opened for synchronous reads the offset is where this read begins;
        // the handle's own position is neither used nor needed.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(count - read, kMaxRead));
        if (!ReadFile(handle_, bytes + read, wanted, &n, &where)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            return ErrnoOf(error);
        }
        if (n == 0) break;
        read += n;
    }
    return 0;
}

}  // namespace Platform
