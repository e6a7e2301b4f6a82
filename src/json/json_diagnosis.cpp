/*
 * Builds the report of a syntax fault by running nlohmann's SAX parser over the rewound source,
 * with a handler that accepts each event and stops at the first error. SourceBytes reads the
 * source in 64 KiB blocks, and SourceIterator presents them as the iterator pair that sax_parse
 * takes. Diagnose copies the recorded exception into the result and takes line and column from its
 * text, or counts them in a further pass when the text has none.
 */
#include "json/json_diagnosis.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace DWFJson {
namespace Detail {

namespace {

// The source as an input range for nlohmann's parser.
class SourceBytes {
public:
    explicit SourceBytes(JsonSource& source) : source_(source), buffer_(64 * 1024) {}

    // Loads the next block once the current one is used up, so it must have answered false before
    // Current or Advance is called. After the end or a failed read done_ keeps the source from
    // being asked again; only Error() tells the two apart.
    bool AtEnd() {
        if (position_ < size_) return false;
        if (done_) return true;
        const std::ptrdiff_t n = source_.Read(buffer_.data(), buffer_.size());
        if (n < 0) error_ = int(-n);
        if (n <= 0) {
            done_ = true;
            return true;
        }
        position_ = 0;
        size_ = size_t(n);
        return false;
    }
    char Current() const { return buffer_[position_]; }
    void Advance() { ++position_; }
    int Error() const { return error_; }

private:
    JsonSource& source_;
    std::vector<char> buffer_;
    size_t position_ = 0;
    size_t size_ = 0;
    bool done_ = false;
    int error_ = 0;
};

// Holds just a pointer, so copies share one position and advancing one advances them all. A
// default-constructed iterator is the end.
class SourceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    SourceIterator() = default;
    explicit SourceIterator(SourceBytes* bytes) : bytes_(bytes) {}

    char operator*() const { return bytes_->Current(); }
    SourceIterator& operator++() {
        bytes_->Advance();
        return *this;
    }
    // Equal when both are at their end or neither is, which suits only the test against the end
    // iterator. The test itself may read a block.
    bool operator==(const SourceIterator& other) const { return AtEnd() == other.AtEnd(); }
    bool operator!=(const SourceIterator& other) const { return !(*this == other); }

private:
    bool AtEnd() const { return bytes_ == nullptr || bytes_->AtEnd(); }
    SourceBytes* bytes_ = nullptr;
};

// Takes every event; keeps the first fault.
struct FaultRecorder {
    using Json = nlohmann::json;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // Returning false makes sax_parse give up, so the fault kept is the first.
    bool parse_error(std::size_t position, const std::string&, const Json::exception& e) {
        faulted = true;
        offset = position;
        id = e.id;
        what = e.what();
        return false;
    }

    bool faulted = false;
    uint64_t offset = 0;
    int id = 0;
    std::string what;
};

std::string WithoutTag(const std::string& text) {
    const size_t end = text.find("] ");
    return text.compare(0, 1, "[") == 0 && end != std::string::npos ? text.substr(end + 2) : text;
}

// Line and column as nlohmann counts them up to `offset` bytes.
void CountLines(SourceBytes& bytes, uint64_t offset, uint64_t& line, uint64_t& column) {
    line = 1;
    column = 0;
    for (uint64_t i = 0; i < offset && !bytes.AtEnd(); ++i, bytes.Advance()) {
        if (bytes.Current() == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
}

}  // namespace

void Diagnose(JsonSource& source, JsonParseResult& result) {
    // Kept apart because result.offset is replaced below by the offset nlohmann reports.
    const uint64_t faultOffset = result.offset;
    result.status = JsonStatus::SyntaxError;
    if (!source.Rewind()) {
        result.message = "syntax error at byte " + std::to_string(faultOffset);
        return;
    }
    FaultRecorder recorder;
    {
        SourceBytes bytes(source);
        nlohmann::json::sax_parse(SourceIterator(&bytes), SourceIterator(), &recorder);
        // Tested before the recorded fault: a failed read looks like the end of the input to the
        // parser, which would then report a misleading syntax error.
        if (bytes.Error() != 0) {
            result.status = JsonStatus::ReadError;
            result.errorNumber = bytes.Error();
            result.message = std::strerror(result.errorNumber);
            return;
        }
    }
    if (!recorder.faulted) {
        result.status = JsonStatus::InternalError;
        result.message = "the JSON reader refused the document at byte " +
                         std::to_string(faultOffset) + " but nlohmann's parser accepts it";
        return;
    }
    result.exceptionId = recorder.id;
    result.exceptionText = recorder.what;
    result.message = WithoutTag(recorder.what);
    result.offset = recorder.offset;
    unsigned long long line = 0, column = 0;
    // An overflow's text, "number overflow parsing '1e400'", holds no position, so the bytes are
    // counted instead. If the source does not rewind again, line and column stay as they were
    // passed in.
    if (std::sscanf(result.message.c_str(), "parse error at line %llu, column %llu", &line,
                    &column) == 2) {
        result.line = line;
        result.column = column;
    } else if (source.Rewind()) {
        SourceBytes bytes(source);
        CountLines(bytes, recorder.offset, result.line, result.column);
    }
}

}  // namespace Detail
}  // namespace DWFJson
