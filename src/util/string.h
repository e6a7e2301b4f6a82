// Text in one or both of two forms: UTF-16 code units (the wide form) and UTF-8 bytes (the
// narrow form). A string is measured in the units of the form it was made from, and the
// other form is converted on first use and cached. Malformed UTF-8 is repaired on the way
// in (each ill-formed subpart becomes U+FFFD), so the narrow form is always valid UTF-8;
// unpaired surrogates in wide text become U+FFFD when converted.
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
    // A zero-terminated text; null or empty gives the empty string. The copy flag is kept
    // for callers that pass it: the text is always copied, so no string borrows storage.
    String(const WideChar* text, bool copy = true);  // NOLINT: implicit by design
    String(const char* text, bool copy = true);      // NOLINT: implicit by design
    String(const WideChar* source, uint32_t start, uint32_t count);
    String(const char* source, uint32_t start, uint32_t count);
    String(const String& other, bool copy);
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    ~String() = default;

    static String FromUtf8(std::string_view text);
    static String FromWide(std::basic_string_view<WideChar> text);

    const char* Narrow() const;
    const WideChar* Wide() const;
    std::string_view NarrowView() const;
    std::basic_string_view<WideChar> WideView() const;

    // Units of the form the string was made from: UTF-8 bytes or UTF-16 code units.
    uint32_t Length() const;
    bool IsEmpty() const { return form_ == Form::None; }
    bool IsNarrowForm() const { return form_ == Form::Narrow; }

    // Equality and order are those of the texts' code points, whatever the forms.
    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return *this == String(text, false); }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const String& other) const { return Compare(other) < 0; }
    int Compare(const String& other) const;

    // Concatenation: joined as UTF-8 when the right operand has a narrow form, as UTF-16
    // otherwise. += appends in place, so building a long text costs time linear in it.
    String operator+(const String& other) const;
    String operator+(const char* text) const { return *this + String(text, false); }
    String& operator+=(const String& other);
    String& operator+=(const WideChar* text) { return *this += String(text, false); }
    String& operator+=(const char* text) { return *this += String(text, false); }
    String& operator+=(WideChar unit);

    // Positions and counts are in the units of this string's own form.
    int Find(const String& needle, uint32_t start = 0) const;
    int Find(const char* needle, uint32_t start = 0) const { return Find(String(needle, false), start); }
    int Find(char needle, uint32_t start = 0) const;
    int FindLast(const String& needle) const;
    int FindLast(const char* needle) const { return FindLast(String(needle, false)); }
    int FindLast(char needle) const;
    String Substring(uint32_t start, int count = -1) const;
    bool MatchesAt(const WideChar* text, uint32_t index, uint32_t count) const;

    // XML character escaping and the decoding of character and entity references.
    String EscapeXml(bool attribute) const;
    String UnescapeXml() const;

    // A new automation string with the wide form, owned by the caller; null when it could
    // not be allocated.
    BSTR ToBSTR() const;

private:
    enum class Form : uint8_t { None, Narrow, Wide };

    static String AdoptNarrow(std::string&& text);
    static String AdoptWide(WideString&& text);
    const std::string& NarrowText() const;
    const WideString& WideText() const;

    Form form_ = Form::None;
    mutable bool hasNarrow_ = false;
    mutable bool hasWide_ = false;
    mutable std::string narrow_;
    mutable WideString wide_;
};

// Appends the escaping of UTF-8 text to out, as String::EscapeXml makes it.
void AppendEscapedXml(std::string_view text, bool attribute, std::string& out);

}  // namespace DWFUtil
