// A streaming JSON writer: values go out as they are given, through one fixed buffer
// (64 KiB by default) that is handed to a sink whenever it fills, so memory does not grow
// with the document; nesting is kept as one byte per open array or object.
//
// The bytes are exactly those of nlohmann's serializer for the same value:
//   JsonStyle::Pretty   as json::dump(2, ' ', false, json::error_handler_t::replace)
//   JsonStyle::Compact  as json::dump(-1, ' ', false, json::error_handler_t::replace), which
//                       is json::dump() for valid UTF-8 (dump() throws on ill-formed text)
// An empty object or array is "{}" or "[]". Strings are escaped as nlohmann does without
// ensure_ascii: \" \\ \b \f \n \r \t, the other control characters as \u00xx (lower-case
// hex), everything else as it is, 0x7F and UTF-8 included; each ill-formed UTF-8 sequence
// becomes one U+FFFD (a byte that cannot start a sequence alone, or a lead byte with the
// continuation bytes that still fitted it). No newline follows the value.
#pragma once

#include "util/byte_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace DWFJson {

// Where the bytes go: the library's one sink.
using JsonSink = DWFUtil::ByteSink;
using JsonStringSink = DWFUtil::StringSink;

// A stdio stream, which stays open; Flush flushes it.
class JsonFileSink final : public JsonSink {
public:
    explicit JsonFileSink(std::FILE* file) : file_(file) {}
    int Write(const char* data, size_t size) override;
    int Flush() override;

private:
    std::FILE* file_;
};

// A file descriptor, which stays open.
class JsonFdSink final : public JsonSink {
public:
    explicit JsonFdSink(int fd) : fd_(fd) {}
    int Write(const char* data, size_t size) override;

private:
    int fd_;
};

enum class JsonStyle { Pretty, Compact };

// The calls must make one value: in an object a Key before each value, every Start ended
// by its End; misuse is caught by assertions only. After a failed write the rest is
// dropped; Finish and Error tell.
class JsonWriter {
public:
    static constexpr size_t kDefaultBufferSize = 64 * 1024;

    explicit JsonWriter(JsonSink& sink, JsonStyle style = JsonStyle::Pretty,
                        size_t bufferSize = kDefaultBufferSize);
    // Leaves what is still buffered unwritten: call Finish.
    ~JsonWriter() = default;
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void StartObject();
    void Key(std::string_view key);
    void EndObject();
    void StartArray();
    void EndArray();
    void String(std::string_view value);
    void Integer(int64_t value);
    void Unsigned(uint64_t value);
    // Written as given: the caller's text must be a JSON number. (nlohmann writes a
    // floating-point value in its own shortest form, which this writer does not make.)
    void Number(std::string_view text);
    void Boolean(bool value);
    void Null();

    // Hands the buffer to the sink and flushes the sink. Returns 0, or the errno of the
    // first failed write or flush (ENOSPC for /dev/full).
    int Finish();
    // 0, or the errno of the first failure so far.
    int Error() const { return error_; }

private:
    void BeforeValue();
    void Separate();
    void Close(char bracket);
    void Indent(size_t width);
    void Escaped(std::string_view text);
    void Put(char c) {
        if (used_ == buffer_.size()) Drain();
        buffer_[used_++] = c;
    }
    void Append(const char* data, size_t size) {
        if (size <= buffer_.size() - used_) {
            std::memcpy(buffer_.data() + used_, data, size);
            used_ += size;
        } else {
            AppendLarge(data, size);
        }
    }
    void AppendLarge(const char* data, size_t size);
    void Drain();

    JsonSink& sink_;
    const bool pretty_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    int error_ = 0;
    enum : char { kObject = 1, kHasMember = 2 };
    std::vector<char> open_;  // per open array or object
    bool afterKey_ = false;
};

}  // namespace DWFJson
