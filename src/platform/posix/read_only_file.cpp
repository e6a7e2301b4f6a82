/*
 * Reads a file by offset through one POSIX descriptor that the object owns, giving 0 for success
 * and the errno value for failure.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

ReadOnlyFile::~ReadOnlyFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

int ReadOnlyFile::Open(const char* path) {
    // The object holds one file at a time. If the new open fails, descriptor_ becomes -1 and the
    // earlier file is gone too.
    if (descriptor_ >= 0) close(descriptor_);
    // O_NONBLOCK only keeps a pipe without a writer from holding the open; it changes
    // nothing for the reads of a regular file.
    descriptor_ = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    return descriptor_ >= 0 ? 0 : errno;
}

bool ReadOnlyFile::IsOpen() const { return descriptor_ >= 0; }

int ReadOnlyFile::Status(Kind& kind, uint64_t& size) const {
    struct stat status {};
    if (fstat(descriptor_, &status) != 0) return errno;
    kind = S_ISREG(status.st_mode) ? Regular : S_ISDIR(status.st_mode) ? Directory : Other;
    size = status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
    return 0;
}

// pread may give fewer bytes than asked, so the loop runs until count is met or the file ends.
// Reaching the end is no error: asking for 100 bytes where 60 remain returns 0 with read at 60.
int ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, size_t count, size_t& read) const {
    read = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (read < count) {
        const ssize_t n =
            pread(descriptor_, bytes + read, count - read, static_cast<off_t>(offset + read));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        read += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace Platform
