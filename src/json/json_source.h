// Where the JSON reader's bytes come from: memory, a file descriptor, a stdio stream, and
// a spool that makes any of them rewindable (the reader rewinds a refused document to
// diagnose it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace DWFJson {

// Where the bytes come from.
class JsonSource {
public:
    // Reads up to `capacity` bytes into `buffer`. Returns the count read, 0 at the end of
    // the input, or -errno when reading failed.
    virtual std::ptrdiff_t Read(char* buffer, size_t capacity) = 0;
    // Goes back to the first byte this source gave. False when the source cannot.
    virtual bool Rewind() = 0;

protected:
    ~JsonSource() = default;
};

// Bytes in memory, which must stay put while they are read.
class JsonMemorySource final : public JsonSource {
public:
    explicit JsonMemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t Read(char* buffer, size_t capacity) override;
    bool Rewind() override;
    std::string_view Bytes() const { return bytes_; }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

// An open file descriptor, read from its current position (which is where Rewind goes
// back to). It rewinds only when it is seekable; it stays open.
class JsonFdSource final : public JsonSource {
public:
    explicit JsonFdSource(int fd);
    std::ptrdiff_t Read(char* buffer, size_t capacity) override;
    bool Rewind() override;

private:
    int fd_;
    int64_t start_;  // -1: not seekable
};

// A stdio stream, read from its current position, as JsonFdSource; it stays open.
class JsonFileSource final : public JsonSource {
public:
    explicit JsonFileSource(std::FILE* file);
    std::ptrdiff_t Read(char* buffer, size_t capacity) override;
    bool Rewind() override;

private:
    std::FILE* file_;
    int64_t start_;  // -1: not seekable
};

// Makes any source rewindable: every byte read from `inner` is also written to an
// unlinked temporary file (in the run's temporary directory, util/temporary_directory.h),
// which a rewind reads back before going on with `inner`. The file costs disk space as
// large as the part read, and goes with the object. If the file cannot be made or written, reading goes on and Rewind fails.
class JsonSpoolingSource final : public JsonSource {
public:
    explicit JsonSpoolingSource(JsonSource& inner);
    ~JsonSpoolingSource();
    JsonSpoolingSource(const JsonSpoolingSource&) = delete;
    JsonSpoolingSource& operator=(const JsonSpoolingSource&) = delete;

    std::ptrdiff_t Read(char* buffer, size_t capacity) override;
    bool Rewind() override;

private:
    JsonSource& inner_;
    int spool_ = -1;          // -1: no spool (it failed)
    int64_t spooled_ = 0;     // bytes written to the spool
    int64_t replaying_ = -1;  // position in the spool being read back, -1: reading inner
};

}  // namespace DWFJson
