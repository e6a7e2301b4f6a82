#include "util/string.h"

#include "util/allocation.h"
#include "util/dwf_result.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace DWFUtil {
namespace {

size_t WideLength(const WideChar* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

std::string RepairedUtf8(const char* text, size_t length) {
    if (IsValidUtf8(text, length)) return std::string(text, length);
    WideString wide;
    AppendUtf8AsUtf16(text, length, wide);
    std::string repaired;
    AppendUtf16AsUtf8(wide.data(), wide.size(), repaired);
    return repaired;
}

// What each byte of UTF-8 text needs in escaped XML: nothing, a reference or entity in
// attribute values and element text alike, or one in attribute values only.
enum : unsigned char { kCopied = 0, kEscapedInText = 1, kEscapedInAttribute = 2 };

struct EscapeTable {
    unsigned char byByte[256];
    constexpr EscapeTable() : byByte() {
        for (int byte = 0; byte < 256; ++byte) {
            const bool always = byte < 0x20 || byte >= 0x80 || byte == '&' || byte == '<' || byte == '>';
            if (always) byByte[byte] = kEscapedInText | kEscapedInAttribute;
            else if (byte == '"' || byte == '\'') byByte[byte] = kEscapedInAttribute;
        }
    }
};
constexpr EscapeTable kEscapes;

// The first byte from `from` on that escaping changes, or the size.
size_t NextEscaped(std::string_view text, size_t from, unsigned char mode) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (from < text.size() && (kEscapes.byByte[bytes[from]] & mode) == 0) ++from;
    return from;
}

void AppendHexReference(unsigned value, std::string& out) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    const char reference[6] = {'&', '#', 'x', kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF], ';'};
    out.append(reference, sizeof reference);
}

void AppendDecimalReference(char32_t value, std::string& out) {
    char reference[12];
    char* start = reference + sizeof reference;
    *--start = ';';
    do {
        *--start = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    *--start = '#';
    *--start = '&';
    out.append(start, static_cast<size_t>(reference + sizeof reference - start));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the digits of a character reference up to the first character that is not a
// digit. Values beyond Unicode saturate just above U+10FFFF.
char32_t ReferenceValue(std::string_view digits, bool hex) {
    const char32_t beyond = 0x110000;
    char32_t value = 0;
    for (const char c : digits) {
        const int digit = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) break;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (value >= beyond) return beyond;
    }
    return value;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether "&#" at text[at] begins a character reference: the decoding has always counted
// UTF-16 units, and needs two after the "#".
bool BeginsReference(std::string_view text, size_t at) {
    const size_t next = at + 2;
    if (next >= text.size() || text[at + 1] != '#') return false;
    const auto lead = static_cast<unsigned char>(text[next]);
    if (lead >= 0xF0) return true;  // one character, two units
    const size_t bytes = lead < 0x80 ? 1 : (lead < 0xE0 ? 2 : 3);
    return next + bytes < text.size();
}

struct NamedEntity {
    std::string_view name;  // without the ampersand, with the semicolon
    char character;
};

constexpr NamedEntity kEntities[] = {
    {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'},
};

// The entity starting after the ampersand at text[at], when its whole name fits.
const NamedEntity* MatchEntity(std::string_view text, size_t at) {
    for (const NamedEntity& entity : kEntities)
        if (text.compare(at + 1, entity.name.size(), entity.name) == 0) return &entity;
    return nullptr;
}

int CodePointOrder(const std::string& a, const std::string& b) {
    const int c = a.compare(b);  // char_traits<char> compares bytes as unsigned
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

String::String(const WideChar* text, bool) {
    if (text == nullptr || text[0] == 0) return;
    Allocating([&] { wide_.assign(text, WideLength(text)); });
    form_ = Form::Wide;
    hasWide_ = true;
}

String::String(const char* text, bool) {
    if (text == nullptr || text[0] == 0) return;
    Allocating([&] { narrow_ = RepairedUtf8(text, std::strlen(text)); });
    form_ = Form::Narrow;
    hasNarrow_ = true;
}

String::String(const WideChar* source, uint32_t start, uint32_t count) {
    if (source == nullptr || count == 0) return;
    Allocating([&] { wide_.assign(source + start, count); });
    form_ = Form::Wide;
    hasWide_ = true;
}

String::String(const char* source, uint32_t start, uint32_t count) {
    if (source == nullptr || count == 0) return;
    Allocating([&] { narrow_ = RepairedUtf8(source + start, count); });
    form_ = Form::Narrow;
    hasNarrow_ = true;
}

String::String(const String& other, bool) : String(other) {}

String String::FromUtf8(std::string_view text) {
    if (text.empty()) return String();
    return AdoptNarrow(Allocating([&] { return RepairedUtf8(text.data(), text.size()); }));
}

String String::FromWide(std::basic_string_view<WideChar> text) {
    if (text.empty()) return String();
    return AdoptWide(Allocating([&] { return WideString(text); }));
}

String String::AdoptNarrow(std::string&& text) {
    String result;
    if (text.empty()) return result;
    result.narrow_ = std::move(text);
    result.hasNarrow_ = true;
    result.form_ = Form::Narrow;
    return result;
}

String String::AdoptWide(WideString&& text) {
    String result;
    if (text.empty()) return result;
    result.wide_ = std::move(text);
    result.hasWide_ = true;
    result.form_ = Form::Wide;
    return result;
}

const std::string& String::NarrowText() const {
    if (!hasNarrow_) {
        Allocating([&] {
            narrow_.clear();
            AppendUtf16AsUtf8(wide_.data(), wide_.size(), narrow_);
        });
        hasNarrow_ = true;
    }
    return narrow_;
}

const WideString& String::WideText() const {
    if (!hasWide_) {
        Allocating([&] {
            wide_.clear();
            AppendUtf8AsUtf16(narrow_.data(), narrow_.size(), wide_);
        });
        hasWide_ = true;
    }
    return wide_;
}

const char* String::Narrow() const { return NarrowText().c_str(); }
const WideChar* String::Wide() const { return WideText().c_str(); }
std::string_view String::NarrowView() const { return NarrowText(); }
std::basic_string_view<WideChar> String::WideView() const { return WideText(); }

uint32_t String::Length() const {
    switch (form_) {
        case Form::Narrow: return static_cast<uint32_t>(narrow_.size());
        case Form::Wide: return static_cast<uint32_t>(wide_.size());
        case Form::None: break;
    }
    return 0;
}

bool String::operator==(const String& other) const {
    if (IsEmpty() || other.IsEmpty()) return IsEmpty() && other.IsEmpty();
    if (hasWide_ && other.hasWide_ && !hasNarrow_ && !other.hasNarrow_ &&
        IsValidUtf16(wide_.data(), wide_.size()) &&
        IsValidUtf16(other.wide_.data(), other.wide_.size()))
        return wide_ == other.wide_;
    return NarrowText() == other.NarrowText();
}

int String::Compare(const String& other) const {
    if (IsEmpty()) return other.IsEmpty() ? 0 : -1;
    if (other.IsEmpty()) return 1;
    return CodePointOrder(NarrowText(), other.NarrowText());
}

String String::operator+(const String& other) const {
    String result(*this);
    result += other;
    return result;
}

String& String::operator+=(const String& other) {
    if (other.IsEmpty()) return *this;
    if (IsEmpty()) return *this = other;
    if (other.hasNarrow_) {
        Allocating([&] {
            NarrowText();
            narrow_ += other.narrow_;
        });
        form_ = Form::Narrow;
        hasWide_ = false;
        wide_.clear();
    } else {
        Allocating([&] {
            WideText();
            wide_ += other.wide_;
        });
        form_ = Form::Wide;
        hasNarrow_ = false;
        narrow_.clear();
    }
    return *this;
}

String& String::operator+=(WideChar unit) {
    // A single unit may be half of a pair that the next call completes, so it is kept as is.
    Allocating([&] {
        WideText();
        wide_.push_back(unit);
    });
    form_ = Form::Wide;
    hasWide_ = true;
    hasNarrow_ = false;
    narrow_.clear();
    return *this;
}

int String::Find(const String& needle, uint32_t start) const {
    const uint32_t length = Length();
    if (needle.IsEmpty()) return static_cast<int>(start);
    if (form_ == Form::Wide) {
        const WideString& target = needle.WideText();
        if (uint64_t(start) + target.size() > length) return -1;
        const size_t at = wide_.find(target, start);
        return at == WideString::npos ? -1 : static_cast<int>(at);
    }
    const std::string& target = needle.NarrowText();
    if (uint64_t(start) + target.size() > length) return -1;
    const size_t at = narrow_.find(target, start);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int String::Find(char needle, uint32_t start) const {
    const char text[2] = {needle, 0};
    return Find(String(text, false), start);
}

int String::FindLast(const String& needle) const {
    const uint32_t length = Length();
    if (needle.IsEmpty()) return static_cast<int>(length);
    size_t at;
    if (form_ == Form::Wide) {
        at = wide_.rfind(needle.WideText());
        return at == WideString::npos ? -1 : static_cast<int>(at);
    }
    at = NarrowText().rfind(needle.NarrowText());
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int String::FindLast(char needle) const {
    const char text[2] = {needle, 0};
    return FindLast(String(text, false));
}

String String::Substring(uint32_t start, int count) const {
    const uint32_t length = Length();
    if (start > length) return String();
    uint32_t available = length - start;
    const uint32_t take = (count < 0 || static_cast<uint32_t>(count) > available)
                              ? available
                              : static_cast<uint32_t>(count);
    if (form_ == Form::Wide) return AdoptWide(Allocating([&] { return wide_.substr(start, take); }));
    // Cutting inside a multi-byte character is repaired to U+FFFD like any malformed text.
    return FromUtf8(std::string_view(NarrowText()).substr(start, take));
}

bool String::MatchesAt(const WideChar* text, uint32_t index, uint32_t count) const {
    if (count == 0) return true;
    const WideString& wide = WideText();
    if (uint64_t(index) + count > wide.size()) return false;
    return std::char_traits<WideChar>::compare(wide.data() + index, text, count) == 0;
}

void AppendEscapedXml(std::string_view text, bool attribute, std::string& out) {
    const unsigned char mode = attribute ? kEscapedInAttribute : kEscapedInText;
    size_t i = 0;
    while (i < text.size()) {
        const size_t escaped = NextEscaped(text, i, mode);
        out.append(text.data() + i, escaped - i);
        if (escaped == text.size()) return;
        i = escaped;
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const char32_t codePoint = DecodeUtf8(text.data(), text.size(), i);
            // One reference per character, also outside the Basic Multilingual Plane.
            if (codePoint < 0x100) AppendHexReference(static_cast<unsigned>(codePoint), out);
            else AppendDecimalReference(codePoint, out);
            continue;
        }
        ++i;
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&apos;"); break;
            default: AppendHexReference(static_cast<unsigned char>(c), out); break;
        }
    }
}

String String::EscapeXml(bool attribute) const {
    const std::string_view text = NarrowText();
    const size_t first = NextEscaped(text, 0, attribute ? kEscapedInAttribute : kEscapedInText);
    if (first == text.size()) return *this;
    return AdoptNarrow(Allocating([&] {
        std::string out;
        out.reserve(text.size() + text.size() / 2 + 8);
        out.append(text.data(), first);
        AppendEscapedXml(text.substr(first), attribute, out);
        return out;
    }));
}

String String::UnescapeXml() const {
    const std::string_view in = NarrowText();
    if (in.find('&') == std::string_view::npos) return *this;
    // A reference with no semicolon anywhere after it leaves the whole text undecoded.
    const size_t lastSemicolon = in.rfind(';');
    return Allocating([&]() -> String {
        std::string out;
        out.reserve(in.size());
        // A high surrogate's reference pairs with a low one's directly after it (older
        // files wrote one reference per UTF-16 unit); alone, either is U+FFFD.
        char32_t pendingHigh = 0;
        const auto flushPending = [&] {
            if (pendingHigh == 0) return;
            AppendCodePointAsUtf8(Platform::kReplacementCharacter, out);
            pendingHigh = 0;
        };
        size_t i = 0;
        while (i < in.size()) {
            const size_t ampersand = std::min(in.find('&', i), in.size());
            if (ampersand > i) {
                flushPending();
                out.append(in.data() + i, ampersand - i);
                i = ampersand;
                if (i == in.size()) break;
            }
            if (!BeginsReference(in, i)) {
                flushPending();
                const NamedEntity* entity = MatchEntity(in, i);
                out.push_back(entity != nullptr ? entity->character : '&');
                i += entity != nullptr ? 1 + entity->name.size() : 1;
                continue;
            }
            if (lastSemicolon == std::string_view::npos || lastSemicolon < i) return *this;
            const size_t semicolon = in.find(';', i + 2);
            std::string_view reference = in.substr(i + 2, semicolon - (i + 2));
            const bool hex = reference.size() > 1 && reference[0] == 'x';
            if (hex) reference.remove_prefix(1);
            const char32_t value = ReferenceValue(reference, hex);
            if (value == 0) break;  // a reference to 0 ends the text
            if (pendingHigh != 0 && IsLowSurrogate(value)) {
                AppendCodePointAsUtf8(0x10000 + ((pendingHigh - 0xD800) << 10) + (value - 0xDC00), out);
                pendingHigh = 0;
            } else {
                flushPending();
                if (value > 0x10FFFF) {
                    out.append(in.data() + i, semicolon + 1 - i);  // not a character: kept as written
                } else if (IsHighSurrogate(value)) {
                    pendingHigh = value;
                } else {
                    AppendCodePointAsUtf8(IsLowSurrogate(value) ? Platform::kReplacementCharacter : value, out);
                }
            }
            i = semicolon + 1;
        }
        flushPending();
        return AdoptNarrow(std::move(out));
    });
}

BSTR String::ToBSTR() const {
    const WideString& wide = WideText();
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace DWFUtil
