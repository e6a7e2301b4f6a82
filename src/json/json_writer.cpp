/*
 * Turns a sequence of calls into JSON text. Values pass through BeforeValue, which writes the
 * separator due in an array, or nothing after a Key, since Key has written it already. The text
 * gathers in buffer_ and Drain hands it to the sink; the first error stays in error_ and stops
 * later writes. open_ holds one flag byte per open container, and from it follow the commas, line
 * breaks and indentation.
 */
#include "json/json_writer.h"

#include "json/json_scan.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <unistd.h>

namespace DWFJson {

int JsonFileSink::Write(const char* data, size_t size) {
    errno = 0;
    if (std::fwrite(data, 1, size, file_) == size) return 0;
    return errno != 0 ? errno : EIO;
}

int JsonFileSink::Flush() {
    errno = 0;
    if (std::fflush(file_) == 0) return 0;
    return errno != 0 ? errno : EIO;
}

// write may accept only part of the data, so the loop goes on with the rest. A result of 0 becomes
// EIO, or the loop could spin without progress.
int JsonFdSink::Write(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        data += n;
        size -= size_t(n);
    }
    return 0;
}

namespace {

// How a byte below 0x80 is written inside a string: 0 as itself, else the letter after
// the backslash ('u' for \u00xx).
struct EscapeTable {
    char of[128] = {};
    constexpr EscapeTable() {
        // The whole control range gets 'u' first; the assignments after it replace the entries
        // that have a short form, so the order matters.
        for (int c = 0; c < 0x20; ++c) of[c] = 'u';
        of[size_t('\b')] = 'b';
        of[size_t('\t')] = 't';
        of[size_t('\n')] = 'n';
        of[size_t('\f')] = 'f';
        of[size_t('\r')] = 'r';
        of[size_t('"')] = '"';
        of[size_t('\\')] = '\\';
    }
};
constexpr EscapeTable kEscapes;

constexpr char kSpaces[] = "                                                                ";

}  // namespace

// The minimum size matters to Put, which stores a byte right after draining and so needs room for
// at least one.
JsonWriter::JsonWriter(JsonSink& sink, JsonStyle style, size_t bufferSize)
    : sink_(sink), pretty_(style == JsonStyle::Pretty), buffer_(std::max<size_t>(bufferSize, 16)) {}

// used_ goes back to 0 even after an error, so the buffer has room again and later output is
// simply dropped.
void JsonWriter::Drain() {
    if (error_ == 0 && used_ > 0) error_ = sink_.Write(buffer_.data(), used_);
    used_ = 0;
}

// Draining first keeps the bytes in order. With a 16-byte buffer holding 10, a text of 8 is
// buffered after the drain, while one of 16 goes straight to the sink.
void JsonWriter::AppendLarge(const char* data, size_t size) {
    Drain();
    if (size < buffer_.size()) {
        std::memcpy(buffer_.data(), data, size);
        used_ = size;
    } else if (error_ == 0) {
        error_ = sink_.Write(data, size);
    }
}

void JsonWriter::Indent(size_t width) {
    // The - 1 leaves out the terminating zero, which must not reach the output.
    for (; width > sizeof kSpaces - 1; width -= sizeof kSpaces - 1)
        Append(kSpaces, sizeof kSpaces - 1);
    Append(kSpaces, width);
}

// Before a member of the innermost array or object: its separator and indentation.
void JsonWriter::Separate() {
    char& open = open_.back();
    if (pretty_) {
        if (open & kHasMember) {
            Append(",\n", 2);
        } else {
            Put('\n');
        }
        // open_ already counts the container itself, so a member of the outermost one is indented
        // by 2, one level deeper by 4.
        Indent(open_.size() * 2);
    } else if (open & kHasMember) {
        Put(',');
    }
    open |= kHasMember;
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    assert(open_.empty() || !(open_.back() & kObject));
    if (!open_.empty()) Separate();
}

void JsonWriter::Close(char bracket) {
    assert(!open_.empty() && !afterKey_ && ((open_.back() & kObject) != 0) == (bracket == '}'));
    const bool hadMember = (open_.back() & kHasMember) != 0;
    // Popped before indenting, so that the bracket lines up with the line that opened the
    // container: closing the second level indents by 2.
    open_.pop_back();
    if (pretty_ && hadMember) {
        Put('\n');
        Indent(open_.size() * 2);
    }
    Put(bracket);
}

void JsonWriter::StartObject() {
    BeforeValue();
    // BeforeValue has to run before the push below, because it marks the parent, not the new
    // object, as having a member.
    Put('{');
    open_.push_back(kObject);
}

void JsonWriter::Key(std::string_view key) {
    assert(!open_.empty() && (open_.back() & kObject) && !afterKey_);
    // Separate is called directly, as BeforeValue would assert on an object without a pending key.
    Separate();
    Put('"');
    Escaped(key);
    if (pretty_) {
        Append("\": ", 3);
    } else {
        Append("\":", 2);
    }
    afterKey_ = true;
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::StartArray() {
    BeforeValue();
    Put('[');
    open_.push_back(0);
}

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    Put('"');
    Escaped(value);
    Put('"');
}

void JsonWriter::Integer(int64_t value) {
    // The longest values take 20 characters, sign included, so to_chars cannot run out of room and
    // its error code is not looked at.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    Number(std::string_view(text, size_t(end.ptr - text)));
}

void JsonWriter::Unsigned(uint64_t value) {
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    Number(std::string_view(text, size_t(end.ptr - text)));
}

void JsonWriter::Number(std::string_view text) {
    BeforeValue();
    Append(text.data(), text.size());
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    if (value) {
        Append("true", 4);
    } else {
        Append("false", 5);
    }
}

void JsonWriter::Null() {
    BeforeValue();
    Append("null", 4);
}

// Copies each run up to the next special byte in one piece, then handles that byte. Below 0x80 the
// table must have an entry for it: a 0 would be written after the backslash.
void JsonWriter::Escaped(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* special = Detail::FindSpecial(p, end);
        Append(p, size_t(special - p));
        if (special == end) return;
        const unsigned char c = static_cast<unsigned char>(*special);
        if (c < 0x80) {
            const char letter = kEscapes.of[c];
            if (letter == 'u') {
                static constexpr char kHex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                Append(escape, sizeof escape);
            } else {
                const char escape[] = {'\\', letter};
                Append(escape, sizeof escape);
            }
            p = special + 1;
            continue;
        }
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(special);
        const size_t available = size_t(end - special);
        const size_t length = Detail::Utf8SequenceLength(bytes, available);
        if (length != 0) {
            Append(special, length);
            p = special + length;
        } else {
            Append("\xEF\xBF\xBD", 3);
            // The skipped length must be at least 1, or the loop would stay on the same byte.
            p = special + Detail::Utf8IllFormedLength(bytes, available);
        }
    }
}

int JsonWriter::Finish() {
    assert(open_.empty() && !afterKey_);
    Drain();
    // No flush after a failed write, so the first error is the one returned.
    if (error_ == 0) error_ = sink_.Flush();
    return error_;
}

}  // namespace DWFJson
