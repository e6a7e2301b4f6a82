/*
 * Turns an automation value into text plus an XML Schema type name. DescribeVariant picks the
 * union member by the value's kind, and small helpers make the text and wrap it with or without a
 * type. A file time takes a longer path: its ticks are split into whole days and a second of the
 * day, and the day count becomes a calendar date by integer arithmetic alone. Nothing here keeps
 * state between calls.
 */
#include "manifest/variant_text.h"

#include "xml/number_text.h"

#include <cstdio>
#include <string>

namespace DWFManifest {

using DWFUtil::String;

namespace {

struct CivilDate {
    int64_t year;
    unsigned month;  // 1 to 12
    unsigned day;    // 1 to 31
};

// The proleptic Gregorian date of a day counted from 1970-01-01 (H. Hinnant's algorithm:
// eras of 400 years that start on 1 March, so that the leap day ends each year).
CivilDate CivilFromDays(int64_t days) {
    // Moves day 0 to 1 March of year 0. For 1970-01-01, days 0 becomes 719468, which gives era 4,
    // day of era 135080, year of era 369 and day of year 306, hence month 1, day 1.
    days += 719468;
    // Division truncates towards zero, so a negative count is lowered first to round down: -1
    // gives era -1 and day of era 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days gone by, so that dividing by 365 cannot run ahead: the era's last
    // day, 146096, gives year 399 and not 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
    const unsigned day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const unsigned month =
        static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February end a year that began the March before, so they belong to the next
    // calendar year.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

String Decimal(int64_t value) { return String(std::to_string(value).c_str()); }
String Decimal(uint64_t value) { return String(std::to_string(value).c_str()); }

String NarrowText(const char* text) { return text == nullptr ? String() : String::FromUtf8(text); }

String WideText(const OLECHAR* text) { return text == nullptr ? String() : String(text); }

String BstrText(BSTR text) {
    return text == nullptr ? String() : String(text, 0, SysStringLen(text));
}

VariantText Typed(const String& value, const char* type) { return {true, value, type}; }
VariantText Untyped(const String& value) { return {true, value, nullptr}; }

VariantText FileTime(uint64_t ticks) {
    // Zero ticks count as no value at all, whereas FormatFileTime(0) would give
    // 1601-01-01T00:00:00.
    if (ticks == 0) return {};
    return Typed(FormatFileTime(ticks), "timeInstant");
}

}  // namespace

String FormatFileTime(uint64_t ticks) {
    constexpr uint64_t kTicksPerSecond = 10000000;
    constexpr uint64_t kSecondsPerDay = 86400;
    constexpr int64_t kDaysFrom1601To1970 = 134774;
    const uint64_t seconds = ticks / kTicksPerSecond;
    const uint64_t secondOfDay = seconds % kSecondsPerDay;
    // The subtraction has to be signed, as dates before 1970 give a negative day. Parts of a
    // second are already dropped. The largest tick count reaches a five-digit year, which still
    // fits the buffer.
    const CivilDate date =
        CivilFromDays(static_cast<int64_t>(seconds / kSecondsPerDay) - kDaysFrom1601To1970);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return String(text);
}

VariantText DescribeVariant(const VARIANT& variant) {
    using DWFXmlObjects::FormatDouble;
    // The whole of vt is compared, so a kind combined with the by-reference or array flag falls to
    // the default.
    switch (variant.vt) {
        // The braces widen without loss and choose the overload of Decimal; a bare short would be
        // ambiguous between the two.
        case VT_I2: return Typed(Decimal(int64_t{variant.iVal}), "short");
        case VT_I4: return Typed(Decimal(int64_t{variant.lVal}), "int");
        case VT_R4: return Typed(FormatDouble(double{variant.fltVal}), "float");
        case VT_R8: return Typed(FormatDouble(variant.dblVal), "double");
        case VT_BSTR: return Untyped(BstrText(variant.bstrVal));
        // Any non-zero value counts as true, not only VARIANT_TRUE.
        case VT_BOOL: return Typed(String(variant.boolVal != 0 ? "true" : "false"), "boolean");
        case VT_UI1: return Typed(Decimal(uint64_t{variant.bVal}), "unsignedByte");
        case VT_UI2: return Typed(Decimal(uint64_t{variant.uiVal}), "unsignedShort");
        case VT_UI4: return Typed(Decimal(uint64_t{variant.ulVal}), "unsignedInt");
        case VT_I8: return Typed(Decimal(int64_t{variant.llVal}), "long");
        case VT_UI8: return Typed(Decimal(uint64_t{variant.ullVal}), "unsignedLong");
        case VT_LPSTR: return Untyped(NarrowText(variant.pcVal));
        case VT_LPWSTR: return Untyped(WideText(static_cast<const OLECHAR*>(variant.byref)));
        case VT_FILETIME: return FileTime(variant.ullVal);
        default: return {};
    }
}

}  // namespace DWFManifest
