/*
 * Implements a string held as UTF-8 in text_, together with XML escaping and unescaping on its
 * bytes. Text from outside is repaired or converted from UTF-16 on the way in, while Adopt takes
 * bytes already known to be well formed. Searching and slicing count bytes, not characters.
 * Escaping jumps between bytes flagged in a table; unescaping jumps between ampersands and decodes
 * numeric references and a few named entities.
 */
#include "util/string.h"

#include "util/allocation.h"
#include "util/dwf_result.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace DWFUtil {
namespace {

std::string Repaired(const char* text, size_t length) {
    std::string repaired;
    AppendRepairedUtf8(text, length, repaired);
    return repaired;
}

// What each byte of UTF-8 text needs in escaped XML: nothing, a reference or entity in
// attribute values and element text alike, or one in attribute values only.
enum : unsigned char { kEscapedInText = 1, kEscapedInAttribute = 2 };

// Built at compile time and indexed by byte value: '&' holds both flags, a quote only the
// attribute flag, a letter none. Bytes from 0x80 up are flagged so that the scan stops at the lead
// byte of a multi-byte character.
struct EscapeTable {
    unsigned char byByte[256];
    constexpr EscapeTable() : byByte() {
        for (int byte = 0; byte < 256; ++byte) {
            const bool always =
                byte < 0x20 || byte >= 0x80 || byte == '&' || byte == '<' || byte == '>';
            if (always) byByte[byte] = kEscapedInText | kEscapedInAttribute;
            else if (byte == '"' || byte == '\'') byByte[byte] = kEscapedInAttribute;
        }
    }
};
constexpr EscapeTable kEscapes;

// The first byte from `from` on that escaping changes, or the size.
size_t NextEscaped(std::string_view text, size_t from, unsigned char mode) {
    // Read as unsigned, since a plain char may be negative from 0x80 up and would index before the
    // table.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (from < text.size() && (kEscapes.byByte[bytes[from]] & mode) == 0) ++from;
    return from;
}

// The value must fit in one byte, as only two hex digits are written: 0x0A gives "&#x0A;".
void AppendHexReference(unsigned value, std::string& out) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    const char reference[6] = {
        '&', '#', 'x', kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF], ';'};
    out.append(reference, sizeof reference);
}

// Fills the buffer from its end, because the digits come out last first: U+20AC gives "&#8364;".
// The largest code point, 1114111, needs 10 of the 12 bytes.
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
        // Tested after each digit, so the value multiplied above is at most 0x10FFFF and cannot
        // overflow 32 bits.
        if (value >= beyond) return beyond;
    }
    return value;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether "&#" at text[at] begins a character reference: the decoding has always counted
// UTF-16 units, and needs two after the "#".
bool BeginsReference(std::string_view text, size_t at) {
    // In "&#6;" the digit is followed by another byte, so a reference begins; "&#6" at the end of
    // the text fails the test and its ampersand is kept as plain text.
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
    // compare cuts the range at the end of the text, so a name that is cut short simply does not
    // match.
    for (const NamedEntity& entity : kEntities)
        if (text.compare(at + 1, entity.name.size(), entity.name) == 0) return &entity;
    return nullptr;
}

}  // namespace

String::String(const WideChar* text) {
    if (text != nullptr) *this = FromWide(text);
}

String::String(const char* text) {
    if (text != nullptr && text[0] != 0)
        text_ = Allocating([&] { return Repaired(text, std::strlen(text)); });
}

// Start and count are in UTF-16 units and are not checked here: the source must hold at least
// start + count of them.
String::String(const WideChar* source, uint32_t start, uint32_t count) {
    if (source != nullptr)
        *this = FromWide(std::basic_string_view<WideChar>(source + start, count));
}

String::String(const char* source, uint32_t start, uint32_t count) {
    if (source != nullptr) *this = FromUtf8(std::string_view(source + start, count));
}

String String::FromUtf8(std::string_view text) {
    return Adopt(Allocating([&] { return Repaired(text.data(), text.size()); }));
}

String String::FromWide(std::basic_string_view<WideChar> text) {
    return Adopt(Utf8FromUtf16(text.data(), text.size()));
}

// The caller vouches that the bytes are valid UTF-8; nothing here checks them. They are moved, not
// copied.
String String::Adopt(std::string&& wellFormed) noexcept {
    String result;
    result.text_ = std::move(wellFormed);
    return result;
}

WideString String::ToWide() const {
    return Allocating([&] {
        WideString wide;
        AppendUtf8AsUtf16(text_.data(), text_.size(), wide);
        return wide;
    });
}

// Null equals the empty string. Text that is not valid UTF-8 is repaired first, as the constructor
// does, so a String still equals the bytes it was built from.
bool String::operator==(const char* text) const {
    if (text == nullptr) return IsEmpty();
    const std::string_view bytes(text);
    if (IsValidUtf8(bytes.data(), bytes.size())) return text_ == bytes;
    return *this == String(text);
}

int String::Compare(const String& other) const {
    const int c = text_.compare(other.text_);  // char_traits<char> compares bytes as unsigned
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

String String::operator+(const String& other) const {
    String result(*this);
    result += other;
    return result;
}

// Two well-formed texts stay well formed when joined, so no repair is needed.
String& String::operator+=(const String& other) {
    Allocating([&] { text_ += other.text_; });
    return *this;
}

int String::Find(const String& needle, uint32_t start) const {
    // An empty needle is found at start itself, with no check against the length.
    if (needle.IsEmpty()) return static_cast<int>(start);
    // Added in 64 bits, so a start near the 32-bit maximum cannot wrap round and pass the test.
    if (uint64_t(start) + needle.text_.size() > text_.size()) return -1;
    const size_t at = text_.find(needle.text_, start);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A needle of 0 makes an empty String, so the answer is then start.
int String::Find(char needle, uint32_t start) const {
    const char text[2] = {needle, 0};
    return Find(String(text), start);
}

int String::FindLast(const String& needle) const {
    if (needle.IsEmpty()) return static_cast<int>(Length());
    const size_t at = text_.rfind(needle.text_);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int String::FindLast(char needle) const {
    const char text[2] = {needle, 0};
    return FindLast(String(text));
}

String String::Substring(uint32_t start, int count) const {
    // Beyond the end, the subtraction below would wrap; a start equal to the length passes and
    // gives an empty result. A negative count takes the rest.
    if (start > text_.size()) return String();
    const size_t available = text_.size() - start;
    const size_t take = (count < 0 || static_cast<size_t>(count) > available)
                            ? available
                            : static_cast<size_t>(count);
    // A cut between bytes can split a character, so the piece is repaired again: one byte of a
    // two-byte character is not valid UTF-8.
    return FromUtf8(std::string_view(text_).substr(start, take));
}

// A count of 0 matches at any index, before text is looked at. Otherwise text must hold count
// bytes.
bool String::MatchesAt(const char* text, uint32_t index, uint32_t count) const {
    if (count == 0) return true;
    if (uint64_t(index) + count > text_.size()) return false;
    return text_.compare(index, count, text, count) == 0;
}

namespace {

void AppendEscaped(std::string_view text, bool attribute, std::string& out) {
    const unsigned char mode = attribute ? kEscapedInAttribute : kEscapedInText;
    size_t i = 0;
    while (i < text.size()) {
        const size_t escaped = NextEscaped(text, i, mode);
        // Copies the whole unflagged run at once.
        out.append(text.data() + i, escaped - i);
        if (escaped == text.size()) return;
        i = escaped;
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Decoding moves i past the whole character, which is why this branch continues
            // without the increment below. U+00E9 becomes "&#xE9;", U+20AC "&#8364;".
            const char32_t codePoint = DecodeUtf8(text.data(), text.size(), i);
            // One reference per character, also outside the Basic Multilingual Plane.
            if (codePoint < 0x100) AppendHexReference(static_cast<unsigned>(codePoint), out);
            else AppendDecimalReference(codePoint, out);
            continue;
        }
        ++i;
        // Quotes arrive here only in attribute mode, as the scan passes over them in element text.
        // The default case is left with the control characters, so a tab becomes "&#x09;".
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

}  // namespace

void AppendEscapedXml(std::string_view text, bool attribute, std::string& out) {
    Allocating([&] { AppendEscaped(text, attribute, out); });
}

// A result equal to the text's size means that nothing needs escaping.
size_t UnescapedXmlPrefix(std::string_view text, bool attribute) {
    return NextEscaped(text, 0, attribute ? kEscapedInAttribute : kEscapedInText);
}

String String::EscapeXml(bool attribute) const {
    const std::string_view text = text_;
    const size_t first = NextEscaped(text, 0, attribute ? kEscapedInAttribute : kEscapedInText);
    if (first == text.size()) return *this;
    return Adopt(Allocating([&] {
        std::string out;
        // Only a guess at the growth; the string still expands when references need more.
        out.reserve(text.size() + text.size() / 2 + 8);
        out.append(text.data(), first);
        // The scan stopped at an ASCII byte or a lead byte, so the remainder starts on a character
        // boundary.
        AppendEscaped(text.substr(first), attribute, out);
        return out;
    }));
}

String String::UnescapeXml() const {
    if (text_.find('&') == std::string::npos) return *this;
    return Allocating([&] {
        std::string out;
        AppendUnescapedXml(text_, out);
        return Adopt(std::move(out));
    });
}

void AppendUnescapedXml(std::string_view in, std::string& out) {
    // The caller's earlier content ends here; giving up on decoding must cut back to this point
    // and no further.
    const size_t begin = out.size();
    // A reference with no semicolon anywhere after it leaves the whole text undecoded.
    const size_t lastSemicolon = in.rfind(';');
    Allocating([&] {
        out.reserve(begin + in.size());
        // A high surrogate's reference pairs with a low one's directly after it (older
        // files wrote one reference per UTF-16 unit); alone, either is U+FFFD.
        char32_t pendingHigh = 0;
        // Must run before anything other than the matching low surrogate is appended, or the
        // replacement character would land out of order.
        const auto flushPending = [&] {
            if (pendingHigh == 0) return;
            AppendCodePointAsUtf8(Platform::kReplacementCharacter, out);
            pendingHigh = 0;
        };
        size_t i = 0;
        while (i < in.size()) {
            // With no ampersand left, find gives npos, and min turns that into the end of the
            // text.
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
                // An unknown entity loses nothing: the ampersand is written and the scan moves one
                // byte, so "&foo;" comes out unchanged.
                out.push_back(entity != nullptr ? entity->character : '&');
                i += entity != nullptr ? 1 + entity->name.size() : 1;
                continue;
            }
            // "&lt;&#65" ends up exactly as written: the "<" already decoded is discarded along
            // with the rest of this call's output.
            if (lastSemicolon == std::string_view::npos || lastSemicolon < i) {
                out.resize(begin);
                out.append(in);
                return;
            }
            // Certain to be found: the last semicolon is not before i, and the bytes at i and i +
            // 1 are "&" and "#".
            const size_t semicolon = in.find(';', i + 2);
            std::string_view reference = in.substr(i + 2, semicolon - (i + 2));
            const bool hex = reference.size() > 1 && reference[0] == 'x';
            if (hex) reference.remove_prefix(1);
            const char32_t value = ReferenceValue(reference, hex);
            if (value == 0) break;  // a reference to 0 ends the text
            if (pendingHigh != 0 && IsLowSurrogate(value)) {
                // "&#xD83D;&#xDE00;" gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
                AppendCodePointAsUtf8(0x10000 + ((pendingHigh - 0xD800) << 10) + (value - 0xDC00),
                                      out);
                pendingHigh = 0;
            } else {
                flushPending();
                if (value > 0x10FFFF) {
                    out.append(in.data() + i,
                               semicolon + 1 - i);  // not a character: kept as written
                } else if (IsHighSurrogate(value)) {
                    // Held back unwritten until the next piece of text shows whether a low
                    // surrogate follows.
                    pendingHigh = value;
                } else {
                    AppendCodePointAsUtf8(
                        IsLowSurrogate(value) ? Platform::kReplacementCharacter : value, out);
                }
            }
            // Skips whatever stood between the digits and the semicolon, so "&#65abc;" decodes to
            // "A".
            i = semicolon + 1;
        }
        // Covers a high surrogate that was still waiting when the text ended or a reference to 0
        // stopped the loop.
        flushPending();
    });
}

}  // namespace DWFUtil
