/*
 * Converts the integers and doubles of attributes to and from text. ConvertLong and ConvertDouble
 * do the parsing and answer one of three outcomes, which the public parsers reduce to true or
 * false. ParseLong and ParseDouble fail on Refused alone, while the Item parsers insist on Number.
 * So "abc" is 0 to ParseLong but an error to ParseLongItem, and "12abc" is 12 to both.
 */
#include "xml/number_text.h"

#include <charconv>
#include <system_error>

namespace DWFXmlObjects {

using DWFUtil::String;

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipSpaces(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// NoNumber is kept apart from Refused because the two parser families disagree about it alone.
enum class Conversion { Refused, NoNumber, Number };

Conversion ConvertLong(std::string_view text, int32_t& value) {
    if (text.empty()) return Conversion::Refused;
    std::string_view rest = SkipSpaces(text);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is refused.
    const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
    int64_t magnitude = 0;
    size_t digits = 0;
    for (; digits < rest.size() && IsDigit(rest[digits]); ++digits) {
        magnitude = magnitude * 10 + (rest[digits] - '0');
        // Testing after each digit keeps the magnitude within the limit before the next
        // multiplication by ten, so the 64-bit sum cannot overflow however long the text is.
        if (magnitude > limit) return Conversion::Refused;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return digits == 0 ? Conversion::NoNumber : Conversion::Number;
}

Conversion ConvertDouble(std::string_view text, double& value) {
    if (text.empty()) return Conversion::Refused;
    std::string_view rest = SkipSpaces(text);
    // from_chars takes a minus sign but no plus sign; a second sign is not a number.
    if (!rest.empty() && rest[0] == '+') {
        rest.remove_prefix(1);
        // Without this, "+-5" would reach from_chars as "-5" and be read as a number; the emptied
        // view gives NoNumber instead.
        if (!rest.empty() && rest[0] == '-') rest = std::string_view();
    }
    double parsed = 0.0;
    const auto result =
        std::from_chars(rest.data(), rest.data() + rest.size(), parsed, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) return Conversion::Refused;
    if (result.ec != std::errc()) {
        value = 0.0;
        return Conversion::NoNumber;
    }
    value = parsed;
    return Conversion::Number;
}

}  // namespace

bool ParseLong(std::string_view text, int32_t& value) {
    return ConvertLong(text, value) != Conversion::Refused;
}

bool ParseDouble(std::string_view text, double& value) {
    return ConvertDouble(text, value) != Conversion::Refused;
}

// The local copy keeps the caller's value untouched on failure, since a NoNumber conversion writes
// 0 to its output.
bool ParseLongItem(std::string_view text, int32_t& value) {
    int32_t converted = 0;
    if (ConvertLong(text, converted) != Conversion::Number) return false;
    value = converted;
    return true;
}

bool ParseDoubleItem(std::string_view text, double& value) {
    double converted = 0.0;
    if (ConvertDouble(text, converted) != Conversion::Number) return false;
    value = converted;
    return true;
}

String FormatLong(int32_t value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return String::FromUtf8(std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

String FormatDouble(double value) {
    // With 32 significant digits the longest text has 39 characters: sign, point, digits and an
    // exponent such as "e-308".
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 32);
    return String::FromUtf8(std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

}  // namespace DWFXmlObjects
