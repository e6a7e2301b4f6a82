/*
 * Parses one JSON document in a single forward pass and calls the handler as each token completes.
 * Reader works on a window between begin_ and end_, and Refill replaces it when p_ reaches the
 * end, so a token that crosses windows is first saved in text_. Run drives the grammar with gotos
 * and a stack of open containers, while the Scan methods check one token each and leave p_ just
 * after it. They answer false for bad bytes and failed reads alike, and Fault tells the two apart
 * through readError_. Finish turns the outcome into a result, without a message for a syntax
 * fault.
 */
#include "json/json_scanner.h"

#include "json/json_scan.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace DWFJson {
namespace Detail {

namespace {

// Bytes a window can be read past its end, for the 16-byte loads of the string scan.
constexpr size_t kPadding = 64;

enum ByteClass : unsigned char { kSpace = 1, kNumberByte = 2 };

// Lookup tables built at compile time. The hex digits have a table of their own because 'e' and
// 'E' are number bytes as well; hex holds -1 for a byte that is no hex digit.
struct ByteClasses {
    unsigned char of[256] = {};
    signed char hex[256];
    constexpr ByteClasses() : hex() {
        of[size_t(' ')] = of[size_t('\t')] = of[size_t('\n')] = of[size_t('\r')] = kSpace;
        for (char c : {'-', '+', '.', 'e', 'E'}) of[size_t(c)] = kNumberByte;
        for (int i = 0; i < 256; ++i) hex[i] = -1;
        for (int i = 0; i < 10; ++i) {
            of['0' + i] = kNumberByte;
            hex['0' + i] = static_cast<signed char>(i);
        }
        for (int i = 0; i < 6; ++i) hex['a' + i] = hex['A' + i] = static_cast<signed char>(10 + i);
    }
};
constexpr ByteClasses kBytes;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsNumberText(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && s[i] == '-') ++i;
    if (i == n) return false;
    // A leading zero stands alone: in "01" the scan stops at the 1, and the final comparison with
    // n refuses the text.
    if (s[i] == '0') {
        ++i;
    } else if (IsDigit(s[i])) {
        while (i < n && IsDigit(s[i])) ++i;
    } else {
        return false;
    }
    if (i < n && s[i] == '.') {
        ++i;
        if (i == n || !IsDigit(s[i])) return false;
        while (i < n && IsDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i == n || !IsDigit(s[i])) return false;
        while (i < n && IsDigit(s[i])) ++i;
    }
    return i == n;
}

// Whether nlohmann's conversion of the number (of valid text) gives a finite value: it
// converts integers that overflow 64 bits and all other numbers with strtod, in the
// current locale's decimal point. Only numbers that may reach 1e308 are converted here.
bool IsFiniteNumber(std::string_view s) {
    // Relies on IsNumberText having accepted s: it is not empty, and what follows the integer and
    // fraction can only be an exponent with at least one digit.
    size_t i = s[0] == '-' ? 1 : 0;
    const size_t integerStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    const int64_t integerDigits = int64_t(i - integerStart);
    bool integer = true;
    if (i < s.size() && s[i] == '.') {
        integer = false;
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    // The exponent is capped at 1000000000 while its digits are read, so a very long one cannot
    // overflow the integer yet still counts as huge.
    int64_t exponent = 0;
    if (i < s.size()) {
        integer = false;
        ++i;
        bool negative = false;
        if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
        for (; i < s.size(); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1000000000);
        if (negative) exponent = -exponent;
    }
    // The value is below 10^(integerDigits + exponent).
    if (integer ? integerDigits <= 308 : integerDigits + exponent <= 307) return true;
    // "1.5e306" has returned already (1 + 306 is 307); "1e400" and "0e999" come here, where strtod
    // gives infinity for the first and 0 for the second. The copy supplies the terminating NUL
    // that a view lacks and can be altered.
    std::string text(s);
    // strtod stops at a '.' that is not the locale's decimal point: with a comma locale "1.5e400"
    // would be read as 1 and pass as finite.
    const std::lconv* locale = std::localeconv();
    const char point = locale->decimal_point != nullptr && *locale->decimal_point != '\0'
                           ? *locale->decimal_point
                           : '.';
    std::replace(text.begin(), text.end(), '.', point);
    return std::isfinite(std::strtod(text.c_str(), nullptr));
}

// Expects a scalar value up to 0x10FFFF, which ScanEscape ensures by joining surrogate pairs and
// refusing lone ones. For example 0xE9 is written as the two bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        const char bytes[] = {char(0xC0 | (codepoint >> 6)), char(0x80 | (codepoint & 0x3F))};
        out.append(bytes, 2);
    } else if (codepoint < 0x10000) {
        const char bytes[] = {char(0xE0 | (codepoint >> 12)),
                              char(0x80 | ((codepoint >> 6) & 0x3F)),
                              char(0x80 | (codepoint & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {
            char(0xF0 | (codepoint >> 18)), char(0x80 | ((codepoint >> 12) & 0x3F)),
            char(0x80 | ((codepoint >> 6) & 0x3F)), char(0x80 | (codepoint & 0x3F))};
        out.append(bytes, 4);
    }
}

// Lies outside 0 to 255, so the end of the input cannot be mistaken for a byte, not even for NUL.
constexpr int kEnd = -1;

enum class Outcome { Ok, Stopped, Fault, ReadError };

// One parse over a series of windows: either the memory of an in-memory document (all of
// it but its last kPadding bytes, read in place, then those copied into the buffer), or
// the buffer filled from a source.
class Reader {
public:
    Reader(JsonHandler& handler, JsonSource* source, std::string_view memory, size_t bufferSize)
        : handler_(handler), source_(source), memory_(memory) {
        // The buffer is kPadding longer than what is read into it, so the string scan may load
        // past end_. A requested size of 0 becomes 1, since a read of no bytes would look like the
        // end.
        const size_t capacity = source != nullptr ? std::max<size_t>(bufferSize, 1) : kPadding;
        buffer_.assign(capacity + kPadding, '\0');
        capacity_ = capacity;
        // A document of 100 bytes gives a first window of 36 read in place, and its last 64 bytes
        // serve as that window's padding. One of 64 bytes or fewer starts with an empty window and
        // is copied whole by the first Refill.
        if (source == nullptr && memory.size() > kPadding) {
            p_ = begin_ = memory.data();
            end_ = memory.data() + memory.size() - kPadding;
            memoryStage_ = 1;
        } else {
            p_ = begin_ = end_ = buffer_.data();
        }
    }

    Outcome Run();

    // Counts the bytes before the window plus those taken from it; it stays correct after the end,
    // as Refill then adds nothing more.
    uint64_t Offset() const { return consumed_ + uint64_t(p_ - begin_); }
    int ReadErrorNumber() const { return readError_; }

private:
    enum Container : char { kArray, kObject };

    bool Refill();
    // Looks without taking. The cast to unsigned char here and in Next matters: a byte 0xFF as a
    // signed char would equal kEnd.
    int Peek() {
        if (p_ == end_ && !Refill()) return kEnd;
        return static_cast<unsigned char>(*p_);
    }
    int Next() {
        if (p_ == end_ && !Refill()) return kEnd;
        return static_cast<unsigned char>(*p_++);
    }
    // Leaves p_ on the byte it returns, so the caller has to step over it.
    int SkipSpace() {
        for (;;) {
            while (p_ < end_) {
                const unsigned char c = static_cast<unsigned char>(*p_);
                if (kBytes.of[c] != kSpace) return c;
                ++p_;
            }
            if (!Refill()) return kEnd;
        }
    }

    bool SkipByteOrderMark();
    bool ScanString(std::string_view& value);
    bool ScanEscape();
    int ScanHex4();
    bool ScanNumber(std::string_view& text);
    bool ScanLiteral(const char* literal, size_t length);

    // A failed read ends the input as far as the scanning methods can see, so an error number
    // outranks the fault that followed from it.
    Outcome Fault() { return readError_ != 0 ? Outcome::ReadError : Outcome::Fault; }

    JsonHandler& handler_;
    JsonSource* source_;
    std::string_view memory_;
    int memoryStage_ = 0;  // 1: reading the memory in place, 0: the rest
    std::vector<char> buffer_;
    size_t capacity_ = 0;
    const char* begin_;
    const char* p_;
    const char* end_;
    uint64_t consumed_ = 0;  // bytes before begin_
    bool atEnd_ = false;
    int readError_ = 0;
    std::string text_;  // a string or number gathered across windows or unescaped
    // The open containers, innermost last; empty means the parser is at the top level.
    std::vector<char> containers_;
};

// Call it only when the window is used up, because the new one may overwrite it: whatever is still
// needed must be copied or moved to text_ beforehand. Once it has answered false, it keeps doing
// so without touching the source.
bool Reader::Refill() {
    if (atEnd_) return false;
    consumed_ += uint64_t(end_ - begin_);
    char* buffer = buffer_.data();
    size_t got = 0;
    if (source_ == nullptr) {
        // The in-place window stopped kPadding bytes short, so exactly that many remain at end_.
        if (memoryStage_ == 1) {
            memoryStage_ = 0;
            got = kPadding;
            std::memcpy(buffer, end_, got);
        } else if (consumed_ < memory_.size()) {
            // Reached only by a document that fits the buffer, on its first call; later consumed_
            // equals the size and the input ends.
            got = memory_.size();
            std::memcpy(buffer, memory_.data(), got);
        }
    } else {
        const std::ptrdiff_t n = source_->Read(buffer, capacity_);
        if (n < 0) readError_ = int(-n);
        got = n > 0 ? size_t(n) : 0;
    }
    p_ = begin_ = buffer;
    end_ = buffer + got;
    if (got == 0) atEnd_ = true;
    return got > 0;
}

bool Reader::SkipByteOrderMark() {
    // No JSON value starts with 0xEF, so the byte can be taken before the other two are known; an
    // incomplete mark is a fault.
    if (Peek() != 0xEF) return true;
    ++p_;
    return Next() == 0xBB && Next() == 0xBF;
}

// After the opening quote; leaves p_ after the closing one.
bool Reader::ScanString(std::string_view& value) {
    // start marks the first byte not yet in text_, and gathered says that text_ holds the
    // beginning of this string. A string without escapes that lies in one window is returned as a
    // view into it, with no copy.
    const char* start = p_;
    bool gathered = false;
    for (;;) {
        const char* hit = Detail::FindSpecialPadded(p_, end_);
        // The window ran out within the string: the run is saved before Refill replaces the bytes
        // under it.
        if (hit == end_) {
            if (gathered) {
                text_.append(start, end_);
            } else {
                text_.assign(start, end_);
                gathered = true;
            }
            p_ = end_;
            if (!Refill()) return false;
            start = p_;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(*hit);
        if (c == '"') {
            if (gathered) {
                text_.append(start, hit);
                value = text_;
            } else {
                value = std::string_view(start, size_t(hit - start));
            }
            p_ = hit + 1;
            return true;
        }
        if (c == '\\') {
            if (gathered) {
                text_.append(start, hit);
            } else {
                text_.assign(start, hit);
                gathered = true;
            }
            p_ = hit + 1;
            if (!ScanEscape()) return false;
            start = p_;
            continue;
        }
        if (c < 0x20) return false;
        const size_t available = size_t(end_ - hit);
        // Four bytes hold the longest sequence, so none can be cut off here. start stays where it
        // is, and the sequence becomes part of the current run.
        if (available >= 4) {
            const size_t length =
                Detail::Utf8SequenceLength(reinterpret_cast<const unsigned char*>(hit), 4);
            if (length == 0) return false;
            p_ = hit + length;
            continue;
        }
        // A sequence that may go on in the next window: gather it byte by byte.
        if (gathered) {
            text_.append(start, hit);
        } else {
            text_.assign(start, hit);
            gathered = true;
        }
        p_ = hit;
        unsigned char sequence[4];
        sequence[0] = static_cast<unsigned char>(*p_++);
        // The lead byte gives the length: C3 means 2, E2 means 3, F0 means 4. A byte that cannot
        // lead, such as 0x80, counts as 2 and is refused by the decoder below.
        const size_t length = sequence[0] < 0xE0 ? 2 : sequence[0] < 0xF0 ? 3 : 4;
        size_t have = 1;
        while (have < length) {
            const int next = Next();
            if (next == kEnd) return false;
            sequence[have++] = static_cast<unsigned char>(next);
        }
        if (Detail::Utf8SequenceLength(sequence, have) != length) return false;
        text_.append(reinterpret_cast<const char*>(sequence), length);
        start = p_;
    }
}

// Gives 0 to 0xFFFF, or -1 for a bad digit or the end; "00e9" yields 14 * 16 + 9 = 233. The end is
// tested first because kEnd would index before the table.
int Reader::ScanHex4() {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = Next();
        const int digit = c == kEnd ? -1 : kBytes.hex[c];
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// After the backslash; appends the character to text_.
bool Reader::ScanEscape() {
    // The caller has already put the string's earlier part in text_, replacing what an older token
    // left there. At the end of the input c is kEnd and falls to the default.
    const int c = Next();
    switch (c) {
        case '"': text_ += '"'; return true;
        case '\\': text_ += '\\'; return true;
        case '/': text_ += '/'; return true;
        case 'b': text_ += '\b'; return true;
        case 'f': text_ += '\f'; return true;
        case 'n': text_ += '\n'; return true;
        case 'r': text_ += '\r'; return true;
        case 't': text_ += '\t'; return true;
        case 'u': {
            int codepoint = ScanHex4();
            if (codepoint < 0) return false;
            if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
                if (Next() != '\\' || Next() != 'u') return false;
                const int low = ScanHex4();
                if (low < 0xDC00 || low > 0xDFFF) return false;
                codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (low - 0xDC00);
            } else if (codepoint >= 0xDC00 && codepoint <= 0xDFFF) {
                return false;
            }
            AppendUtf8(text_, uint32_t(codepoint));
            return true;
        }
        default: return false;
    }
}

// The run of number bytes at p_. Any run that is not one number as a whole is refused:
// after a number the grammar allows no byte that can be part of one.
bool Reader::ScanNumber(std::string_view& text) {
    const char* q = p_;
    while (q < end_ && kBytes.of[static_cast<unsigned char>(*q)] == kNumberByte) ++q;
    // A byte after the run proves the number complete. A run that touches the window's end may go
    // on in the next one, so it is copied first.
    if (q < end_) {
        text = std::string_view(p_, size_t(q - p_));
        p_ = q;
    } else {
        text_.assign(p_, q);
        p_ = q;
        for (int c = Peek(); c != kEnd && kBytes.of[c] == kNumberByte; c = Peek()) {
            text_ += static_cast<char>(c);
            ++p_;
        }
        // A failed read could have cut "123" to "12", which must not reach the handler as a whole
        // number.
        if (readError_ != 0) return false;
        text = text_;
    }
    // The order matters, since IsFiniteNumber indexes the text on the strength of the grammar
    // check.
    return IsNumberText(text) && IsFiniteNumber(text);
}

// The first letter has only been looked at, so it is compared again here. Near the window's end
// the bytes are taken one at a time, across a Refill if need be.
bool Reader::ScanLiteral(const char* literal, size_t length) {
    if (size_t(end_ - p_) >= length) {
        if (std::memcmp(p_, literal, length) != 0) return false;
        p_ += length;
        return true;
    }
    for (size_t i = 0; i < length; ++i)
        if (Next() != static_cast<unsigned char>(literal[i])) return false;
    return true;
}

// Each label is a state: value expects a value, key a member name, after_value a comma, a closing
// bracket or the end. The first handler call that answers false ends the run at once.
Outcome Reader::Run() {
    if (!SkipByteOrderMark()) return Fault();
    int c;

value:
    c = SkipSpace();
    switch (c) {
        case '{':
            ++p_;
            if (!handler_.StartObject()) return Outcome::Stopped;
            // An empty object is finished here and not pushed. A '}' after a comma arrives at key
            // instead, which accepts only a quote, so {"a":1,} is refused; arrays refuse [1,]
            // likewise at value.
            c = SkipSpace();
            if (c == '}') {
                ++p_;
                if (!handler_.EndObject()) return Outcome::Stopped;
                goto after_value;
            }
            containers_.push_back(kObject);
            goto key;
        case '[':
            ++p_;
            if (!handler_.StartArray()) return Outcome::Stopped;
            c = SkipSpace();
            if (c == ']') {
                ++p_;
                if (!handler_.EndArray()) return Outcome::Stopped;
                goto after_value;
            }
            containers_.push_back(kArray);
            goto value;
        case '"': {
            ++p_;
            std::string_view text;
            if (!ScanString(text)) return Fault();
            if (!handler_.String(text)) return Outcome::Stopped;
            goto after_value;
        }
        case 't':
            if (!ScanLiteral("true", 4)) return Fault();
            if (!handler_.Boolean(true)) return Outcome::Stopped;
            goto after_value;
        case 'f':
            if (!ScanLiteral("false", 5)) return Fault();
            if (!handler_.Boolean(false)) return Outcome::Stopped;
            goto after_value;
        case 'n':
            if (!ScanLiteral("null", 4)) return Fault();
            if (!handler_.Null()) return Outcome::Stopped;
            goto after_value;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            std::string_view text;
            if (!ScanNumber(text)) return Fault();
            if (!handler_.Number(text)) return Outcome::Stopped;
            goto after_value;
        }
        // Also takes the end of the input, so an empty document or one of white space alone is a
        // fault.
        default: return Fault();
    }

key:  // c is the byte at p_
    if (c != '"') return Fault();
    ++p_;
    {
        std::string_view text;
        if (!ScanString(text)) return Fault();
        if (!handler_.Key(text)) return Outcome::Stopped;
    }
    if (SkipSpace() != ':') return Fault();
    ++p_;
    goto value;

after_value:
    if (containers_.empty()) {
        // nlohmann takes a NUL byte for the end of the input: it reads no further.
        c = SkipSpace();
        // A read that fails after a complete value shows up as kEnd as well, hence the test of
        // readError_ before the document is accepted.
        if ((c != kEnd && c != 0) || readError_ != 0) return Fault();
        return Outcome::Ok;
    }
    c = SkipSpace();
    if (c == ',') {
        ++p_;
        if (containers_.back() == kArray) goto value;
        // key expects c to be loaded already, whereas value skips white space itself.
        c = SkipSpace();
        goto key;
    }
    // The closing bracket must match the innermost container. Once popped, that container is
    // itself a finished value of its parent, so the loop returns to after_value.
    if (containers_.back() == kArray) {
        if (c != ']') return Fault();
        ++p_;
        containers_.pop_back();
        if (!handler_.EndArray()) return Outcome::Stopped;
    } else {
        if (c != '}') return Fault();
        ++p_;
        containers_.pop_back();
        if (!handler_.EndObject()) return Outcome::Stopped;
    }
    goto after_value;
}

// Takes the offset where the reader stopped, which a fault's diagnosis starts from.
JsonParseResult Finish(Reader& reader, Outcome outcome) {
    JsonParseResult result;
    result.offset = reader.Offset();
    switch (outcome) {
        case Outcome::Ok: result.status = JsonStatus::Ok; break;
        case Outcome::Stopped: result.status = JsonStatus::Stopped; break;
        case Outcome::Fault: result.status = JsonStatus::SyntaxError; break;
        case Outcome::ReadError:
            result.status = JsonStatus::ReadError;
            result.errorNumber = reader.ReadErrorNumber();
            result.message = std::strerror(result.errorNumber);
            break;
    }
    return result;
}

}  // namespace

JsonParseResult ScanJson(JsonSource& source, JsonHandler& handler, size_t bufferSize) {
    Reader reader(handler, &source, std::string_view(), bufferSize);
    return Finish(reader, reader.Run());
}

// The buffer size of 0 is not used: without a source the reader's capacity is kPadding.
JsonParseResult ScanJson(std::string_view document, JsonHandler& handler) {
    Reader reader(handler, nullptr, document, 0);
    return Finish(reader, reader.Run());
}

}  // namespace Detail
}  // namespace DWFJson
