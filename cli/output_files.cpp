/*
 * Writes a buffer to a descriptor in as many calls as it takes, and words a failed write as an
 * exception that keeps its errno.
 */
#include "output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace PlintaryCli {

OutputError::OutputError(const std::string& what, int error)
    : std::runtime_error("cannot write " + what + ": " + std::strerror(error)), error_(error) {}

int WriteAll(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace PlintaryCli
