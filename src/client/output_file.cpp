/*
 * Writes output so that a file at the target path is replaced whole or not at all. OutputFile
 * writes to a temporary file beside the target, and Commit syncs it and renames it into place;
 * standard output and devices or pipes are written directly. FileMove fills an OutputFile by
 * renaming its source in through TakeFile, or by copying when that is not possible. CountingStream
 * separately wraps a descriptor as a stdio stream that counts bytes and reports progress. An
 * OutputFile destroyed before Commit removes its temporary file.
 */
#include "client/output_file.h"

#include "client/temporary_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <random>

namespace PlintaryClient {

namespace {

constexpr size_t kCopyChunk = size_t(1) << 20;

std::string Reason(int error) { return std::strerror(error); }

bool SameFile(const struct stat& a, const struct stat& b) {
    // An inode number is unique only within its device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder a path lies in, and the name it has there.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
// A path that ends in a slash gives an empty name, which the callers refuse with EISDIR.
std::string NameIn(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    int fd;
};

}  // namespace

OutputError::OutputError(const std::string& what, int error)
    : std::runtime_error("cannot write " + what + ": " + Reason(error)), error_(error) {}

int WriteAll(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        // A write may take only part of the bytes: with 10 asked and 4 taken, the loop goes on
        // with the other 6. An interrupted call is simply repeated.
        const ssize_t n = write(fd, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

CountingStream::CountingStream(int fd, Progress progress)
    : fd_(fd), progress_(std::move(progress)) {
    // Without a close function fclose flushes but leaves the descriptor open for its owner. The
    // stream keeps this object's address, so the object must not move while the stream is open.
    const cookie_io_functions_t functions = {nullptr, &CountingStream::Write, nullptr, nullptr};
    stream_ = fopencookie(this, "w", functions);
    if (stream_ == nullptr) throw std::bad_alloc();
}

CountingStream::~CountingStream() { std::fclose(stream_); }

ssize_t CountingStream::Write(void* cookie, const char* data, size_t size) {
    auto& self = *static_cast<CountingStream*>(cookie);
    // The first error sticks: later chunks are refused, so nothing is written after a gap and the
    // first reason is the one reported.
    if (self.error_ != 0) return -1;
    self.error_ = WriteAll(self.fd_, data, size);
    if (self.error_ != 0) {
        errno = self.error_;
        return -1;
    }
    self.written_ += size;
    if (self.progress_) {
        // Nothing may be thrown through stdio: the write fails instead, and the owner
        // rethrows what stopped it.
        try {
            self.progress_(self.written_);
        } catch (...) {
            self.stop_ = std::current_exception();
            self.error_ = ECANCELED;
            errno = ECANCELED;
            return -1;
        }
    }
    return static_cast<ssize_t>(size);
}

bool OutputFile::IsStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat output {
    }, named{};
    // Compared by device and inode, so /dev/stdout, or the very file that output is redirected to,
    // counts as standard output too.
    return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &named) == 0 &&
           SameFile(output, named);
}

OutputFile::OutputFile(const std::string& path) : name_(path) {
    if (IsStandardOutput(path)) {
        standardOutput_ = true;
        name_ = "standard output";
        fd_ = STDOUT_FILENO;
        return;
    }
    fileName_ = NameIn(path);
    if (fileName_.empty() || fileName_ == "." || fileName_ == "..") Failed(EISDIR);
    directoryFd_ = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd_ < 0) Failed(errno);

    // A new file gets 0666 less the umask, as open gives it; a replaced one keeps its mode.
    mode_t mode = 0666;
    bool replacing = false;
    struct stat existing {};
    // Links are followed here, so a link to a device is treated as the device. Any failure of the
    // call is taken as no file being there.
    if (fstatat(directoryFd_, fileName_.c_str(), &existing, 0) == 0) {
        if (S_ISDIR(existing.st_mode)) Failed(EISDIR);
        if (!S_ISREG(existing.st_mode)) {
            // A device or a pipe: there is nothing to replace.
            fd_ = openat(directoryFd_, fileName_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0) Failed(errno);
            inPlace_ = true;
            return;
        }
        // Drops the file type bits and keeps the permission bits: 0100644 becomes 0644.
        mode = existing.st_mode & 07777;
        replacing = true;
    }
    std::random_device random;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = "." + fileName_ + ".";
        // The array's size includes its closing zero byte, which must not be drawn, hence the
        // minus one.
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        TemporaryPaths::Instance().Exclusively([&] {
            fd_ = openat(directoryFd_, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         replacing ? 0600 : mode);
            if (fd_ < 0) return;
            temporaryName_ = name;
            noted_ = TemporaryPaths::Instance().Note(directoryFd_, name);
        });
        // Only a name already in use is worth another try with new letters; other errors would
        // come back each time.
        if (fd_ < 0 && errno != EEXIST) Failed(errno);
    }
    if (fd_ < 0) Failed(EEXIST);
    // The umask does not apply to fchmod. Under umask 022 a file of mode 0664 created by open
    // alone would come out as 0644.
    if (replacing && fchmod(fd_, mode) != 0) Failed(errno);
}

OutputFile::~OutputFile() {
    if (!standardOutput_ && fd_ >= 0) close(fd_);
    // A note that is still set means Commit did not finish, so the temporary file goes.
    if (noted_ != 0) TemporaryPaths::Instance().Remove(noted_);
    if (directoryFd_ >= 0) close(directoryFd_);
}

void OutputFile::Failed(int error) const { throw OutputError(name_, error); }

// Renames the source over the temporary file, so that the note already made covers it and Commit
// works as usual. False means the caller must copy instead.
bool OutputFile::TakeFile(const std::string& from, int fromFd) {
    if (standardOutput_ || inPlace_) return false;
    struct stat made {};
    // The source takes on the mode already worked out for the temporary file it displaces.
    if (fstat(fd_, &made) != 0 || fchmod(fromFd, made.st_mode & 07777) != 0) Failed(errno);
    if (fsync(fromFd) != 0) Failed(errno);
    int error = 0;
    TemporaryPaths::Instance().Exclusively([&] {
        if (renameat(AT_FDCWD, from.c_str(), directoryFd_, temporaryName_.c_str()) != 0)
            error = errno;
    });
    // A rename cannot cross file systems; the source is still in its place and can be copied.
    if (error == EXDEV) return false;
    if (error != 0) Failed(error);
    // A duplicate, because FileMove closes its own descriptor. The old fd_ refers to the file that
    // the rename displaced.
    const int taken = fcntl(fromFd, F_DUPFD_CLOEXEC, 0);
    if (taken < 0) Failed(errno);
    close(fd_);
    fd_ = taken;
    return true;
}

void OutputFile::Commit() {
    if (standardOutput_) return;
    if (inPlace_) {
        // Nothing to replace: closing it is all there is to do.
        const int fd = fd_;
        fd_ = -1;
        if (fd >= 0 && close(fd) != 0) Failed(errno);
        return;
    }
    // Synced before the rename, so that the final name does not come to stand for data that has
    // not reached the disk.
    if (fsync(fd_) != 0) Failed(errno);
    const int fd = fd_;
    // Cleared before close, so that the destructor does not close the same number again when close
    // fails.
    fd_ = -1;
    if (close(fd) != 0) Failed(errno);
    int error = 0;
    TemporaryPaths::Instance().Exclusively([&] {
        if (renameat(directoryFd_, temporaryName_.c_str(), directoryFd_, fileName_.c_str()) != 0)
            error = errno;
    });
    if (error != 0) Failed(error);
    // After the rename there is no temporary file left to remove, so the note is released and
    // cleared for the destructor.
    TemporaryPaths::Instance().Keep(noted_);
    noted_ = 0;
    fsync(directoryFd_);  // the rename's durability; the file is complete either way
}

// Makes the constructor's checks on the path without creating anything, so a run can refuse a bad
// output path before it starts work.
void CheckOutputPath(const std::string& path) {
    if (OutputFile::IsStandardOutput(path)) return;
    const std::string name = NameIn(path);
    if (name.empty() || name == "." || name == "..") throw OutputError(path, EISDIR);
    const Descriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0) throw OutputError(path, errno);
    struct stat existing {};
    if (fstatat(folder.fd, name.c_str(), &existing, 0) == 0 && S_ISDIR(existing.st_mode))
        throw OutputError(path, EISDIR);
}

FileMove::FileMove(const std::string& from, const std::string& to,
                   const std::function<void(uint64_t done, uint64_t total)>& progress)
    : output_(to), from_(from) {
    source_ = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source_ < 0) throw OutputError(from, errno);
    try {
        if (!output_.TakeFile(from, source_)) Copy(progress);
    } catch (...) {
        close(source_);
        // The destructor does not run when the constructor throws, so its cleanup is repeated
        // here. Once copying has begun, the source is removed even on failure.
        if (copied_) unlink(from.c_str());
        throw;
    }
}

FileMove::~FileMove() {
    if (source_ >= 0) close(source_);
    // Renamed, the file went with the output's temporary name; copied, it is still here.
    if (copied_) unlink(from_.c_str());
}

void FileMove::Copy(const std::function<void(uint64_t done, uint64_t total)>& progress) {
    // Set before the first byte is read, so that a copy that fails halfway also removes the
    // source.
    copied_ = true;
    struct stat size {};
    fstat(source_, &size);
    // The size serves only the progress reports; the loop ends when read answers 0, not when done
    // reaches total.
    const uint64_t total = static_cast<uint64_t>(size.st_size);
    std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
    uint64_t done = 0;
    if (progress) progress(0, total);
    for (;;) {
        const ssize_t n = read(source_, buffer.get(), kCopyChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) output_.Failed(errno);
        if (n == 0) break;
        if (const int error = WriteAll(output_.Descriptor(), buffer.get(), static_cast<size_t>(n)))
            output_.Failed(error);
        done += static_cast<uint64_t>(n);
        if (progress) progress(done, total);
    }
}

void FileMove::Commit() {
    // The source is unlinked only after the output is in place. If this throws, copied_ stays set
    // and the destructor does the unlinking.
    output_.Commit();
    if (copied_) unlink(from_.c_str());
    copied_ = false;
}

void MoveFile(const std::string& from, const std::string& to,
              const std::function<void(uint64_t done, uint64_t total)>& progress) {
    FileMove(from, to, progress).Commit();
}

}  // namespace PlintaryClient
