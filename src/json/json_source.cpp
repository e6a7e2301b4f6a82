/*
 * Supplies input bytes from memory, a descriptor or a stdio stream under one contract: a positive
 * count, 0 at the end, a negative errno on failure. The first three sources remember where they
 * began and return there on Rewind. The spooling source wraps another one and copies the bytes
 * that pass through it into its own file. After a Rewind its Read serves that copy first and then
 * goes on with the wrapped source, which it does not rewind.
 */
#include "json/json_source.h"

#include "util/temporary_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace DWFJson {

std::ptrdiff_t JsonMemorySource::Read(char* buffer, size_t capacity) {
    const size_t take = std::min(capacity, bytes_.size() - position_);
    if (take > 0) std::memcpy(buffer, bytes_.data() + position_, take);
    position_ += take;
    return static_cast<std::ptrdiff_t>(take);
}

bool JsonMemorySource::Rewind() {
    position_ = 0;
    return true;
}

namespace {

std::ptrdiff_t ReadFd(int fd, char* buffer, size_t capacity) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, capacity);
        if (n >= 0) return n;
        if (errno != EINTR) return -errno;
    }
}

// pwrite may take only part of the data, so the loop advances until nothing is left.
bool WriteAllAt(int fd, const char* data, size_t size, int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

}  // namespace

JsonFdSource::JsonFdSource(int fd) : fd_(fd), start_(::lseek(fd, 0, SEEK_CUR)) {}

std::ptrdiff_t JsonFdSource::Read(char* buffer, size_t capacity) {
    return ReadFd(fd_, buffer, capacity);
}

bool JsonFdSource::Rewind() {
    return start_ >= 0 && ::lseek(fd_, static_cast<off_t>(start_), SEEK_SET) == start_;
}

JsonFileSource::JsonFileSource(std::FILE* file) : file_(file), start_(::ftello(file)) {}

std::ptrdiff_t JsonFileSource::Read(char* buffer, size_t capacity) {
    // Cleared first, so that a value left by an earlier call is not reported as this read's error.
    errno = 0;
    const size_t n = std::fread(buffer, 1, capacity, file_);
    if (n == 0 && std::ferror(file_)) return errno != 0 ? -errno : -EIO;
    return static_cast<std::ptrdiff_t>(n);
}

bool JsonFileSource::Rewind() {
    if (start_ < 0 || ::fseeko(file_, static_cast<off_t>(start_), SEEK_SET) != 0) return false;
    // fseeko clears the end-of-file flag but not the error flag, which would turn the next end of
    // input into a failure.
    std::clearerr(file_);
    return true;
}

JsonSpoolingSource::JsonSpoolingSource(JsonSource& inner) : inner_(inner) {
    std::string path(DWFUtil::TemporaryDirectory().NarrowView());
    path += "plintary-json-XXXXXX";
    spool_ = ::mkstemp(&path[0]);
    // Unlinked at once: the data lives on until the descriptor is closed.
    if (spool_ >= 0) ::unlink(path.c_str());
}

JsonSpoolingSource::~JsonSpoolingSource() {
    if (spool_ >= 0) ::close(spool_);
}

std::ptrdiff_t JsonSpoolingSource::Read(char* buffer, size_t capacity) {
    if (replaying_ >= 0) {
        if (replaying_ < spooled_) {
            // With 5000 bytes spooled, 4096 replayed and a capacity of 4096, this asks for 904.
            const size_t want =
                static_cast<size_t>(std::min<int64_t>(int64_t(capacity), spooled_ - replaying_));
            ssize_t n;
            do {
                n = ::pread(spool_, buffer, want, static_cast<off_t>(replaying_));
            } while (n < 0 && errno == EINTR);
            if (n < 0) return -errno;
            // The spool ended before spooled_ bytes came back; returning 0 would pass for the end
            // of the input.
            if (n == 0) return -EIO;
            replaying_ += n;
            return n;
        }
        replaying_ = -1;
    }
    const std::ptrdiff_t n = inner_.Read(buffer, capacity);
    if (n > 0 && spool_ >= 0) {
        // A failed write drops the whole spool, since a copy with a gap cannot be replayed; the
        // caller still gets its bytes.
        if (WriteAllAt(spool_, buffer, size_t(n), spooled_)) {
            spooled_ += n;
        } else {
            ::close(spool_);
            spool_ = -1;
        }
    }
    return n;
}

bool JsonSpoolingSource::Rewind() {
    if (spool_ < 0) return false;
    replaying_ = 0;
    return true;
}

}  // namespace DWFJson
