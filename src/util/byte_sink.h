// Where a writer's bytes go: the one narrow call that every writer of the library hands its
// output to, the XML writer, the package's resource writers and the JSON writer alike.
// Text goes through it as UTF-8 bytes; converting it is the writer's business, never the
// sink's.
#pragma once

#include <cstddef>
#include <string>

namespace DWFUtil {

class ByteSink {
public:
    // Takes all `size` bytes. Returns 0, or the errno of the failure; a sink that failed
    // once may refuse every later write.
    virtual int Write(const char* data, size_t size) = 0;
    // Pushes out what the sink buffers itself. Returns 0, or the errno of the failure.
    virtual int Flush() { return 0; }

protected:
    ~ByteSink() = default;
};

// Appends to a string; running out of memory throws std::bad_alloc.
class StringSink final : public ByteSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    int Write(const char* data, size_t size) override {
        out_.append(data, size);
        return 0;
    }

private:
    std::string& out_;
};

}  // namespace DWFUtil
