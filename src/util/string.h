// Text as UTF-8, always well-formed: ill-formed UTF-8 is repaired on the way in (each
// maximal ill-formed subpart becomes U+FFFD) and UTF-16 is converted once on the way in
// (an unpaired surrogate becomes U+FFFD). Lengths and positions count bytes; the
// component computes positions only on ASCII text (names, paths), where bytes are
// characters. Equality and order are the bytes', which is the order of code points.
// Running out of memory throws Out_Of_Memory_Error, leaving the string as it was.
#pragma once

#include "platform/com.h"
#include "util/utf.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace DWFUtil {

class String {
public:
    String() = default;
    // A zero-terminated text, copied; null or empty gives the empty string.
    String(const WideChar* text);  // NOLINT: implicit by design
    String(const char* text);      // NOLINT: implicit by design
    String(const WideChar* source, uint32_t start, uint32_t count);
    String(const char* source, uint32_t start, uint32_t count);
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    ~String() = default;

    static String FromUtf8(std::string_view text);
    static String FromWide(std::basic_string_view<WideChar> text);

    const char* Narrow() const { return text_.c_str(); }
    std::string_view NarrowView() const { return text_; }
    // The text as UTF-16, converted for each call.
    WideString ToWide() const;

    uint32_t Length() const { return static_cast<uint32_t>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }

    bool operator==(const String& other) const { return text_ == other.text_; }
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const String& other) const { return Compare(other) < 0; }
    int Compare(const String& other) const;

    // += appends in place, so building a long text costs time linear in it.
    String operator+(const String& other) const;
    String operator+(const char* text) const { return *this + String(text); }
    String& operator+=(const String& other);
    String& operator+=(const WideChar* text) { return *this += String(text); }
    String& operator+=(const char* text) { return *this += String(text); }

    int Find(const String& needle, uint32_t start = 0) const;
    int Find(const char* needle, uint32_t start = 0) const { return Find(String(needle), start); }
    int Find(char needle, uint32_t start = 0) const;
    int FindLast(const String& needle) const;
    int FindLast(const char* needle) const { return FindLast(String(needle)); }
    int FindLast(char needle) const;
    // A cut inside a multi-byte character leaves U+FFFD for each part of it.
    String Substring(uint32_t start, int count = -1) const;
    // True when the count bytes at index are the first count bytes of text; false when
    // they would run past the end.
    bool MatchesAt(const char* text, uint32_t index, uint32_t count) const;

    // XML escaping: each character below U+0020 and from U+0080 to U+00FF as "&#xHH;", each
    // from U+0100 on as "&#" and its decimal value and ";", &, < and > as entities, and in
    // attribute values " and ' too; everything else as it is.
    String EscapeXml(bool attribute) const;
    // The decoding of character references and of the entities lt, gt, amp, apos and quot.
    // A reference to 0 ends the text, one beyond U+10FFFF stays as written, the references
    // of a high and a low surrogate directly after it make one character, and any other
    // surrogate reference is U+FFFD. A reference with no ";" anywhere after it leaves the
    // whole text undecoded.
    String UnescapeXml() const;

    // A new automation string with the text, owned by the caller; null when it could not
    // be allocated.
    BSTR ToBSTR() const { return NewBstrFromUtf8(text_); }

private:
    static String Adopt(std::string&& wellFormed) noexcept;

    std::string text_;
};

// Appends the escaping of UTF-8 text to out, as String::EscapeXml makes it (ill-formed
// bytes as references to U+FFFD); throws Out_Of_Memory_Error when memory runs out.
void AppendEscapedXml(std::string_view text, bool attribute, std::string& out);
// The length of the text's longest beginning that escaping leaves as it is (the whole
// size when nothing needs escaping).
size_t UnescapedXmlPrefix(std::string_view text, bool attribute);
// Appends the decoding of well-formed UTF-8 text to out, as String::UnescapeXml makes it;
// throws Out_Of_Memory_Error when memory runs out.
void AppendUnescapedXml(std::string_view text, std::string& out);

}  // namespace DWFUtil
