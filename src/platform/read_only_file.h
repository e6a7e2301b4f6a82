// A file opened once for reading and read at explicit offsets: reads share no file
// position, so any number of them may run side by side on one handle, and whatever they
// read comes from the file that was opened, even after another file is renamed over its
// path or the path is deleted. On Windows the handle allows others to read, write and
// delete the file meanwhile, as a POSIX descriptor does, so that holding a package open
// never keeps a client from replacing it.
//
// Failures are errno values (ENOENT, EACCES, EISDIR, EIO, ...), on Windows too, so that
// every platform's messages say the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

class ReadOnlyFile {
public:
    enum Kind { Regular, Directory, Other };

    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens the existing file at the UTF-8 path: 0, or the errno value that tells why not.
    // Opening never waits (a named pipe without a writer opens at once).
    int Open(const char* path);
    bool IsOpen() const;

    // What the open file is and its size in bytes, from the handle: 0 or an errno value.
    int Status(Kind& kind, uint64_t& size) const;

    // Up to count bytes from the offset on into the buffer: 0 with read set (0 at the end
    // of the file, fewer than count only there), or an errno value.
    int ReadAt(uint64_t offset, void* buffer, size_t count, size_t& read) const;

private:
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

}  // namespace Platform
