// Where the tools' bytes go when they are not a document handed back: a package or an
// entry for the command line's -o and the C entry's output, standard output itself, a file
// that read --extract makes. A regular file is replaced only by a complete new one: the
// bytes go to a temporary name beside it, which is synced and renamed over it, so that at
// any moment, a crash or a SIGKILL included, the path holds the old file or the complete
// new one; a run that fails removes the temporary file, and one cut short leaves it to
// whoever ends the process (TemporaryPaths notes it meanwhile). What is not a regular file
// (a device, a pipe) is written in place, and a path that names what standard output is,
// as /dev/stdout does, is standard output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace PlintaryClient {

// A failure to write, with the system's reason: "cannot write OUT: No space left on
// device".
class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& what, int error);
    int Error() const { return error_; }

private:
    int error_;
};

// Writes all the bytes, going on after a short write or an interrupted one; 0 or the errno.
int WriteAll(int fd, const void* bytes, size_t size);

// A stdio stream over a descriptor, for the package layer's copying: every write goes
// straight to the descriptor, is counted, and the first failure's errno is kept, so that a
// message can name the system's reason. The descriptor stays open.
class CountingStream {
public:
    using Progress = std::function<void(uint64_t written)>;

    explicit CountingStream(int fd, Progress progress = Progress());
    ~CountingStream();
    CountingStream(const CountingStream&) = delete;
    CountingStream& operator=(const CountingStream&) = delete;

    std::FILE* Stream() const { return stream_; }
    uint64_t Written() const { return written_; }
    int Error() const { return error_; }

private:
    static ssize_t Write(void* cookie, const char* data, size_t size);

    int fd_;
    Progress progress_;
    std::FILE* stream_ = nullptr;
    uint64_t written_ = 0;
    int error_ = 0;
};

class OutputFile {
public:
    // "-" is standard output. Throws OutputError when the output cannot be made: its folder
    // missing or not writable, the path a folder.
    explicit OutputFile(const std::string& path);
    // An output not committed is taken back: its temporary file removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // True for "-" and for a path that names what standard output is.
    static bool IsStandardOutput(const std::string& path);

    bool ToStandardOutput() const { return standardOutput_; }
    int Descriptor() const { return fd_; }
    // What messages call it: its path, or "standard output".
    const std::string& Name() const { return name_; }

    // The bytes are complete: synced and put in place. Throws OutputError.
    void Commit();
    [[noreturn]] void Failed(int error) const;

private:
    std::string name_;
    std::string fileName_;
    int fd_ = -1;
    int directoryFd_ = -1;
    std::string temporaryName_;  // beside the file, while it is written
    uint64_t noted_ = 0;
    bool standardOutput_ = false;
    bool inPlace_ = false;  // a device or a pipe
};

// Throws the OutputError that OutputFile would for the path, when its folder is missing or
// it is a folder, before any work is done for it.
void CheckOutputPath(const std::string& path);

// Puts the complete file at `from` at `to` (as OutputFile takes it): by a rename where
// both lie on one file system, else by a copy through OutputFile; `from` is gone after
// it. progress, if given, is told of a copy: 0 and the total first, then the bytes copied
// after each chunk. Throws OutputError.
void MoveFile(const std::string& from, const std::string& to,
              const std::function<void(uint64_t done, uint64_t total)>& progress = {});

}  // namespace PlintaryClient
