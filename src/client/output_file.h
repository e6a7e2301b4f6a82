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
#include <exception>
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
    // Rethrows what the progress function threw, which failed the write it was told of.
    void RethrowStop() const {
        if (stop_) std::rethrow_exception(stop_);
    }

private:
    static ssize_t Write(void* cookie, const char* data, size_t size);

    int fd_;
    Progress progress_;
    std::FILE* stream_ = nullptr;
    uint64_t written_ = 0;
    int error_ = 0;
    std::exception_ptr stop_;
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

    // Takes the complete file at `from`, open as fromFd, as the output's bytes by renaming
    // it onto the temporary name, with the mode the output gets; false, with nothing done,
    // when the output is written in place or lies on another file system.
    bool TakeFile(const std::string& from, int fromFd);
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

// The complete file at `from` on its way to `to` (as OutputFile takes it): made the
// temporary file beside `to` by a rename where both lie on one file system, else by a copy
// through OutputFile, so that all that is left for Commit is the rename over `to`. What
// must succeed with the move (a result written) can come in between: until Commit, `to`
// is as it was, and a move that is not committed takes back what it made, `from` too.
// progress, if given, is told of a copy: 0 and the total first, then the bytes copied
// after each chunk. Throws OutputError.
class FileMove {
public:
    FileMove(const std::string& from, const std::string& to,
             const std::function<void(uint64_t done, uint64_t total)>& progress = {});
    ~FileMove();
    FileMove(const FileMove&) = delete;
    FileMove& operator=(const FileMove&) = delete;

    // Puts the file at `to`; `from` is gone after it.
    void Commit();

private:
    void Copy(const std::function<void(uint64_t done, uint64_t total)>& progress);

    OutputFile output_;  // first, so that it is made before the source is opened
    std::string from_;
    int source_ = -1;
    bool copied_ = false;
};

// A FileMove committed at once.
void MoveFile(const std::string& from, const std::string& to,
              const std::function<void(uint64_t done, uint64_t total)>& progress = {});

}  // namespace PlintaryClient
