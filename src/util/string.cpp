#include "util/string.h"

#include "util/allocation.h"
#include "util/dwf_result.h"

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

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHexReference(unsigned value, std::string& out) {
    out += "&#x";
    out.push_back(kHexDigits[(value >> 4) & 0xF]);
    out.push_back(kHexDigits[value & 0xF]);
    out.push_back(';');
}

void AppendDecimalReference(char32_t value, std::string& out) {
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(value));
    out.push_back(';');
}

bool NeedsEscaping(std::string_view text, bool attribute) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '&' || c == '<' || c == '>') return true;
        if (attribute && (c == '"' || c == '\'')) return true;
    }
    return false;
}

int HexValue(WideChar unit) {
    if (unit >= '0' && unit <= '9') return unit - '0';
    if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
    return -1;
}

// Reads the digits of a character reference up to the first unit that is not a digit.
// Values beyond Unicode saturate just above U+10FFFF.
char32_t ReferenceValue(const WideChar* digits, size_t count, bool hex) {
    const char32_t beyond = 0x110000;
    char32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        const int digit = hex ? HexValue(digits[i]) : (digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : -1);
        if (digit < 0) break;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (value >= beyond) return beyond;
    }
    return value;
}

struct NamedEntity {
    const char* name;  // without the ampersand, with the semicolon
    WideChar unit;
};

const NamedEntity kEntities[] = {
    {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'},
};

// The entity starting after the ampersand at text[at], when its whole name fits.
const NamedEntity* MatchEntity(const WideString& text, size_t at) {
    for (const NamedEntity& entity : kEntities) {
        const size_t n = std::strlen(entity.name);
        if (at + 1 + n > text.size()) continue;
        size_t k = 0;
        while (k < n && text[at + 1 + k] == static_cast<WideChar>(entity.name[k])) ++k;
        if (k == n) return &entity;
    }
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

String String::EscapeXml(bool attribute) const {
    const std::string& text = NarrowText();
    if (!NeedsEscaping(text, attribute)) return *this;
    return AdoptNarrow(Allocating([&] {
        std::string out;
        out.reserve(text.size() + text.size() / 4 + 16);
        size_t i = 0;
        while (i < text.size()) {
            const char32_t cp = DecodeUtf8(text.data(), text.size(), i);
            if (cp < 0x20 || (cp >= 0x80 && cp < 0x100)) {
                AppendHexReference(static_cast<unsigned>(cp), out);
            } else if (cp >= 0x100) {
                // One reference per character, also outside the Basic Multilingual Plane.
                AppendDecimalReference(cp, out);
            } else if (cp == '&') {
                out += "&amp;";
            } else if (cp == '<') {
                out += "&lt;";
            } else if (cp == '>') {
                out += "&gt;";
            } else if (cp == '"' && attribute) {
                out += "&quot;";
            } else if (cp == '\'' && attribute) {
                out += "&apos;";
            } else {
                out.push_back(static_cast<char>(cp));
            }
        }
        return out;
    }));
}

String String::UnescapeXml() const {
    if (IsEmpty()) return String();
    if (NarrowText().find('&') == std::string::npos) return *this;
    const WideString& in = WideText();
    return Allocating([&]() -> String {
        WideString out;
        out.reserve(in.size());
        size_t i = 0;
        while (i < in.size()) {
            const WideChar unit = in[i];
            if (unit != '&') {
                out.push_back(unit);
                ++i;
                continue;
            }
            if (i + 3 < in.size() && in[i + 1] == '#') {
                const size_t semicolon = in.find(u';', i);
                if (semicolon == WideString::npos) return *this;
                const WideChar* ref = in.data() + i + 2;
                size_t refLength = semicolon - (i + 2);
                const bool hex = refLength > 1 && ref[0] == 'x';
                if (hex) {
                    ++ref;
                    --refLength;
                }
                const char32_t value = ReferenceValue(ref, refLength, hex);
                if (value == 0) break;  // a reference to 0 ends the text
                if (value > 0x10FFFF) {
                    out.append(in, i, semicolon + 1 - i);  // not a character: kept as written
                } else if (value > 0xFFFF) {
                    out.push_back(static_cast<WideChar>(0xD800 + ((value - 0x10000) >> 10)));
                    out.push_back(static_cast<WideChar>(0xDC00 + ((value - 0x10000) & 0x3FF)));
                } else {
                    out.push_back(static_cast<WideChar>(value));
                }
                i = semicolon + 1;
                continue;
            }
            if (const NamedEntity* entity = MatchEntity(in, i)) {
                out.push_back(entity->unit);
                i += 1 + std::strlen(entity->name);
                continue;
            }
            out.push_back(unit);
            ++i;
        }
        return AdoptWide(std::move(out));
    });
}

BSTR String::ToBSTR() const {
    const WideString& wide = WideText();
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace DWFUtil
