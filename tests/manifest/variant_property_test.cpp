/*
 * Checks which type and value attributes a property gets when it is made from a VARIANT. Variant
 * and OfType build the input, and the main test compares the complete element text for each kind
 * of value, including limits, null strings and kinds that give no value. The strings are owned by
 * the tests and the variants hold only pointers to them, so each BSTR is freed after its last use.
 */
#include "manifest/properties.h"
#include "platform/com.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using DWFManifest::Property;
using DWFManifest::SimpleProperty;

namespace {

// Field is deduced from both the member pointer and the value, so the two types must match
// exactly; hence SHORT{-32768} and the casts to CHAR* and void* in the table. Nothing ties type to
// field, so the caller has to pair them correctly.
template <class Field>
VARIANT Variant(VARTYPE type, Field VARIANT::*field, Field value) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = type;
    variant.*field = value;
    return variant;
}

// For rows where the tag alone matters; no value member is set, so use it only with a type whose
// value isn't read.
VARIANT OfType(VARTYPE type) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = type;
    return variant;
}

// 100-ns ticks since 1601-01-01.
constexpr uint64_t kUnixEpoch = 116444736000000000ull;

}  // namespace

// The FILETIME rows sit at calendar edges. kUnixEpoch is 11644473600 seconds, or 134774 days of
// 86400, after 1601. The 1900 row is one second before 1 March, as 1900 has no leap day. The 2000
// row is a single tick before 1 March and must not round up into it.
TEST(PropertyFromVariant, ValueAndTypeByKindOfValue) {
    BSTR text = SysAllocString(u"Zo\u00EB");
    // The UTF-8 bytes C3 AB are the same letter as U+00EB in the BSTR, so both rows expect &#xEB;.
    // The euro sign U+20AC comes out in decimal, &#8364;.
    char narrow[] = "Zo\xC3\xAB";
    char16_t wide[] = u"w\u20AC";
    // Floating-point values are expected with up to 32 significant digits. The float 0.1f is exact
    // after 27 and stops there, which shows that it was widened and not rounded to 0.1. An integer
    // row takes the limit of its type, so a conversion through a narrower or wrongly signed type
    // would show.
    const struct {
        const char* what;
        VARIANT value;
        const char* xml;  // the attributes after name="p"
    } cases[] = {
        {"I2", Variant(VT_I2, &VARIANT::iVal, SHORT{-32768}), " type=\"short\" value=\"-32768\""},
        {"I4", Variant(VT_I4, &VARIANT::lVal, std::numeric_limits<LONG>::min()),
         " type=\"int\" value=\"-2147483648\""},
        {"R4 widened", Variant(VT_R4, &VARIANT::fltVal, 0.1f),
         " type=\"float\" value=\"0.100000001490116119384765625\""},
        {"R8", Variant(VT_R8, &VARIANT::dblVal, 0.1),
         " type=\"double\" value=\"0.10000000000000000555111512312578\""},
        {"R8 large", Variant(VT_R8, &VARIANT::dblVal, -1e300),
         " type=\"double\" value=\"-1.0000000000000000525047602552044e+300\""},
        {"BSTR", Variant(VT_BSTR, &VARIANT::bstrVal, text), " value=\"Zo&#xEB;\""},
        {"null BSTR", Variant(VT_BSTR, &VARIANT::bstrVal, BSTR{}), " value=\"\""},
        {"BOOL true", Variant(VT_BOOL, &VARIANT::boolVal, VARIANT_TRUE),
         " type=\"boolean\" value=\"true\""},
        {"BOOL false", Variant(VT_BOOL, &VARIANT::boolVal, VARIANT_FALSE),
         " type=\"boolean\" value=\"false\""},
        {"BOOL other non-zero", Variant(VT_BOOL, &VARIANT::boolVal, VARIANT_BOOL{1}),
         " type=\"boolean\" value=\"true\""},
        {"UI1", Variant(VT_UI1, &VARIANT::bVal, BYTE{255}), " type=\"unsignedByte\" value=\"255\""},
        {"UI2", Variant(VT_UI2, &VARIANT::uiVal, USHORT{65535}),
         " type=\"unsignedShort\" value=\"65535\""},
        {"UI4", Variant(VT_UI4, &VARIANT::ulVal, std::numeric_limits<ULONG>::max()),
         " type=\"unsignedInt\" value=\"4294967295\""},
        {"I8", Variant(VT_I8, &VARIANT::llVal, std::numeric_limits<LONGLONG>::min()),
         " type=\"long\" value=\"-9223372036854775808\""},
        {"UI8", Variant(VT_UI8, &VARIANT::ullVal, std::numeric_limits<ULONGLONG>::max()),
         " type=\"unsignedLong\" value=\"18446744073709551615\""},
        {"LPSTR", Variant(VT_LPSTR, &VARIANT::pcVal, static_cast<CHAR*>(narrow)),
         " value=\"Zo&#xEB;\""},
        {"null LPSTR", Variant(VT_LPSTR, &VARIANT::pcVal, static_cast<CHAR*>(nullptr)),
         " value=\"\""},
        {"LPWSTR", Variant(VT_LPWSTR, &VARIANT::byref, static_cast<void*>(wide)),
         " value=\"w&#8364;\""},
        {"null LPWSTR", Variant(VT_LPWSTR, &VARIANT::byref, static_cast<void*>(nullptr)),
         " value=\"\""},
        {"zero FILETIME", Variant(VT_FILETIME, &VARIANT::ullVal, ULONGLONG{0}), ""},
        {"FILETIME, first tick", Variant(VT_FILETIME, &VARIANT::ullVal, ULONGLONG{1}),
         " type=\"timeInstant\" value=\"1601-01-01T00:00:00\""},
        {"FILETIME 1970", Variant(VT_FILETIME, &VARIANT::ullVal, ULONGLONG{kUnixEpoch}),
         " type=\"timeInstant\" value=\"1970-01-01T00:00:00\""},
        {"FILETIME end of February in a century year",
         Variant(VT_FILETIME, &VARIANT::ullVal, ULONGLONG{94405823990000000ull}),
         " type=\"timeInstant\" value=\"1900-02-28T23:59:59\""},
        {"FILETIME leap day, fractions dropped",
         Variant(VT_FILETIME, &VARIANT::ullVal, ULONGLONG{125963423999999999ull}),
         " type=\"timeInstant\" value=\"2000-02-29T23:59:59\""},
        {"FILETIME last second of 9999",
         Variant(VT_FILETIME, &VARIANT::ullVal, ULONGLONG{2650467743990000000ull}),
         " type=\"timeInstant\" value=\"9999-12-31T23:59:59\""},
        {"EMPTY", OfType(VT_EMPTY), ""},
        {"DATE", Variant(VT_DATE, &VARIANT::date, DATE{45000.5}), ""},
        {"I4 by reference", OfType(VT_I4 | VT_BYREF), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Property property("p", c.value);
        // An empty xml expects an element with neither type nor value, as for a zero FILETIME, a
        // DATE or a by-reference value. A null string differs: it still writes value="".
        EXPECT_EQ(std::string(property.ToXmlString().NarrowView()),
                  std::string("<Property name=\"p\"") + c.xml + " />");
    }
    // The table's BSTR row points at this string, so it can go only after the loop.
    SysFreeString(text);
}

TEST(PropertyFromVariant, UnsetTypeReadsAsStringAndSimplePropertyDiffersOnlyInElementName) {
    BSTR text = SysAllocString(u"v");
    const VARIANT value = Variant(VT_BSTR, &VARIANT::bstrVal, text);
    const SimpleProperty simple("p", value);
    // HasType tells whether a type was set, while Type falls back to "string". That is why text
    // values are written without a type attribute.
    EXPECT_FALSE(simple.HasType());
    EXPECT_EQ(simple.Type(), "string");
    EXPECT_EQ(simple.ToXmlString(), "<SimpleProperty name=\"p\" value=\"v\" />");
    EXPECT_EQ(Property("p", value).ToXmlString(), "<Property name=\"p\" value=\"v\" />");
    SysFreeString(text);
}
