/*
 * Checks how single attribute values move between text and typed form. The number parsers come
 * first, each in a lenient form for whole attributes and a stricter one for list items; the long
 * and double attributes are then tested on setting, refusing and formatting values. Constrained
 * doubles add bounds that are judged by IsValid and not by the setter. The boolean and string
 * enumerations look texts up in fixed tables, and a failed lookup gives null.
 */
#include "xml/number_text.h"
#include "xml/string_enum.h"
#include "xml/typed_attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using DWFUtil::String;
using DWFXmlObjects::ParseDouble;
using DWFXmlObjects::ParseDoubleItem;
using DWFXmlObjects::ParseLong;
using DWFXmlObjects::ParseLongItem;
using DWFXmlObjects::XmlBooleanAttribute;
using DWFXmlObjects::XmlBooleanEnum;
using DWFXmlObjects::XmlConstrainedDoubleAttribute;
using DWFXmlObjects::XmlDoubleAttribute;
using DWFXmlObjects::XmlLongAttribute;
using DWFXmlObjects::XmlStringEnum;

TEST(ParseLong, Base10Rules) {
    struct Case {
        const char* text;
        bool parses;
        int32_t value;
        bool parsesAsListItem;
    };
    // Both parsers read the longest numeric start and ignore the rest, so "12abc" gives 12 and
    // "0x10" gives the 0 before the x. They differ when no digit is found: "abc" and "-" are 0 for
    // ParseLong but refused by ParseLongItem. Empty text and values outside the 32-bit range are
    // refused by both.
    const Case cases[] = {
        {"12abc", true, 12, true},
        {"abc", true, 0, false},
        {"", false, 0, false},
        {" \t-42", true, -42, true},
        {"+7", true, 7, true},
        {"-", true, 0, false},
        {"0x10", true, 0, true},
        {"2147483647", true, INT32_MAX, true},
        {"2147483648", false, 0, false},
        {"-2147483648", true, INT32_MIN, true},
        {"-2147483649", false, 0, false},
        {"99999999999999999999999", false, 0, false},
    };
    for (const Case& c : cases) {
        // 99 is not the result of any case, so finding it afterwards proves that a refused text
        // left the output variable untouched.
        int32_t value = 99;
        EXPECT_EQ(ParseLong(c.text, value), c.parses) << c.text;
        EXPECT_EQ(value, c.parses ? c.value : 99) << c.text;
        int32_t item = 99;
        EXPECT_EQ(ParseLongItem(c.text, item), c.parsesAsListItem) << c.text;
        EXPECT_EQ(item, c.parsesAsListItem ? c.value : 99) << c.text;
    }
}

TEST(ParseDouble, DecimalRules) {
    struct Case {
        const char* text;
        bool parses;
        double value;
        bool parsesAsListItem;
    };
    // Overflow (1e400) and underflow to zero (1e-400) are both refused, yet the smallest denormal
    // is accepted, so a tiny result alone is no error. "+-1" has no number after its first sign: 0
    // for the lenient parser, refused as a list item.
    const Case cases[] = {
        {"1.5x", true, 1.5, true},
        {"abc", true, 0.0, false},
        {"", false, 0.0, false},
        {" \n+2.5e3", true, 2500.0, true},
        {"-.5", true, -0.5, true},
        {"+-1", true, 0.0, false},
        {"1e400", false, 0.0, false},
        {"1e-400", false, 0.0, false},
        {"4.9406564584124654e-324", true, std::numeric_limits<double>::denorm_min(), true},
        {"-inf", true, -std::numeric_limits<double>::infinity(), true},
    };
    for (const Case& c : cases) {
        double value = 99.0;
        EXPECT_EQ(ParseDouble(c.text, value), c.parses) << c.text;
        EXPECT_EQ(value, c.parses ? c.value : 99.0) << c.text;
        double item = 99.0;
        EXPECT_EQ(ParseDoubleItem(c.text, item), c.parsesAsListItem) << c.text;
        EXPECT_EQ(item, c.parsesAsListItem ? c.value : 99.0) << c.text;
    }
    // NaN never equals itself, so it cannot go through the EXPECT_EQ of the table and is tested
    // with isnan.
    double value = 0.0;
    EXPECT_TRUE(ParseDouble("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

TEST(XmlLongAttribute, RefusedTextChangesNothing) {
    XmlLongAttribute attribute("count");
    EXPECT_TRUE(attribute.GetValue().IsEmpty());
    EXPECT_TRUE(attribute.SetValue("12abc"));
    EXPECT_EQ(attribute.GetLong(), 12);
    // The text is made from the parsed number, so the "abc" of the input is gone.
    EXPECT_EQ(attribute.GetValue(), "12");
    // One value is too large and the other empty; the number from the earlier call must survive
    // both.
    EXPECT_FALSE(attribute.SetValue("2147483648"));
    EXPECT_FALSE(attribute.SetValue(""));
    EXPECT_EQ(attribute.GetLong(), 12);
    attribute.SetLong(-5);
    EXPECT_EQ(attribute.GetValue(), "-5");

    XmlLongAttribute unset("count", true);
    // A refused text must not mark the attribute as set, and a required attribute that is unset is
    // invalid.
    EXPECT_FALSE(unset.SetValue(""));
    EXPECT_FALSE(unset.IsSet());
    EXPECT_FALSE(unset.IsValid());
}

TEST(XmlDoubleAttribute, TextHas32SignificantDigitsAndReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // Up to 32 significant digits are written, with trailing zeros dropped, so 1.0 becomes "1".
    // Since 0.1 and 1e-7 have no exact binary form, the digits show the stored double: 1e-7 comes
    // out slightly below its decimal value, as 9.99...e-08.
    const Case cases[] = {
        {0.1, "0.10000000000000000555111512312578"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {1e300, "1.0000000000000000525047602552044e+300"},
        {1e-7, "9.9999999999999995474811182588626e-08"},
    };
    for (const Case& c : cases) {
        XmlDoubleAttribute attribute("x");
        attribute.SetDouble(c.value);
        EXPECT_EQ(attribute.GetValue(), c.text);
        XmlDoubleAttribute readBack("x");
        EXPECT_TRUE(readBack.SetValue(attribute.GetValue()));
        // Exact equality is intended: the written digits are more than enough to restore the same
        // double.
        EXPECT_EQ(readBack.GetDouble(), c.value) << c.text;
    }
    // An attribute that was never set reads as 0.0.
    EXPECT_EQ(XmlDoubleAttribute("x").GetDouble(), 0.0);
}

TEST(XmlConstrainedDoubleAttribute, InclusiveMinimumAndFixedBound) {
    XmlConstrainedDoubleAttribute attribute("scale");
    // After the bound come two flags, exclusive and fixed. This minimum is inclusive, so 0.0
    // itself passes, and fixed, so the next call cannot move it.
    attribute.SetMinimum(0.0, false, true);
    attribute.SetMinimum(10.0, true, false);  // ignored: the minimum is fixed
    attribute.SetDouble(0.0);
    EXPECT_TRUE(attribute.IsValid());
    // The setter stores a value that breaks the bound; only IsValid reports it.
    attribute.SetDouble(-0.5);
    EXPECT_FALSE(attribute.IsValid());
    // 5.0 lies between the two minimums, so it is valid only if the second SetMinimum had no
    // effect.
    attribute.SetDouble(5.0);
    EXPECT_TRUE(attribute.IsValid());
}

TEST(XmlConstrainedDoubleAttribute, BoundsAtTheirEdges) {
    struct Case {
        bool exclusive;
        double value;
        bool valid;
    };
    // The same flag is applied to both bounds, 1.0 and 2.0. A value equal to a bound passes only
    // when the flag is false, and 2.0000000000000004 is the next double above 2.0, so the maximum
    // is compared without tolerance.
    const Case cases[] = {
        {false, 1.0, true}, {true, 1.0, false}, {true, 1.5, true},
        {false, 2.0, true}, {true, 2.0, false}, {false, 2.0000000000000004, false},
    };
    for (const Case& c : cases) {
        XmlConstrainedDoubleAttribute attribute("ratio");
        attribute.SetMinimum(1.0, c.exclusive, false);
        attribute.SetMaximum(2.0, c.exclusive, false);
        attribute.SetDouble(c.value);
        EXPECT_EQ(attribute.IsValid(), c.valid) << c.value << (c.exclusive ? " exclusive" : "");
    }
}

TEST(XmlConstrainedDoubleAttribute, UnsetValidityFollowsTheRequiredFlag) {
    XmlConstrainedDoubleAttribute optional("x");
    XmlConstrainedDoubleAttribute required("x", true);
    // The minimum of 1 does not count against an attribute without a value: unset, it is valid as
    // long as it is not required.
    optional.SetMinimum(1.0, false, false);
    EXPECT_TRUE(optional.IsValid());
    EXPECT_FALSE(required.IsValid());
}

TEST(XmlBooleanEnum, TableOrderAndValues) {
    const char* const texts[] = {"true", "false", "yes", "no", "1", "0"};
    const auto& table = XmlBooleanEnum::Table();
    ASSERT_EQ(table.size(), 6u);
    for (uint32_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i]->Text(), texts[i]);
        // The table alternates true and false texts, so an even index means true: index 2 is
        // "yes", index 3 is "no".
        EXPECT_EQ(table[i]->Value(), i % 2 == 0) << texts[i];
    }
    // Three texts stand for each value; For answers with the first pair, which fixes the text that
    // SetBoolean writes.
    EXPECT_EQ(XmlBooleanEnum::For(true)->Text(), "true");
    EXPECT_EQ(XmlBooleanEnum::For(false)->Text(), "false");
}

TEST(XmlBooleanAttribute, KeepsTheTextItWasGiven) {
    XmlBooleanAttribute attribute("visible");
    EXPECT_EQ(attribute.GetEnum(), nullptr);
    EXPECT_TRUE(attribute.SetValue("yes"));
    EXPECT_EQ(attribute.GetValue(), "yes");
    EXPECT_TRUE(attribute.GetBoolean());
    // Matching is exact: no change of case, no trimming of the space in " 1", and no meaning for
    // empty text. After all four refusals the attribute still holds "yes".
    for (const char* refused : {"TRUE", "", "Yes", " 1"}) {
        EXPECT_FALSE(attribute.SetValue(refused)) << refused;
    }
    EXPECT_EQ(attribute.GetValue(), "yes");
    // A null entry is refused, although GetEnum gives null for an attribute that is not set.
    EXPECT_FALSE(attribute.SetEnum(nullptr));
    attribute.SetBoolean(false);
    EXPECT_EQ(attribute.GetValue(), "false");
}

TEST(XmlStringEnum, DataTypeNames) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {{"string", 1}, {"recurringDay", 11}, {"double", 13}, {"longList", 24}};
    for (const Case& c : cases) {
        const XmlStringEnum* entry = XmlStringEnum::Find(c.text);
        ASSERT_NE(entry, nullptr) << c.text;
        EXPECT_EQ(entry->Value(), c.value);
        // Both lookups must return the same entry object, not merely an equal one, so entries can
        // be compared by pointer.
        EXPECT_EQ(XmlStringEnum::FindValue(c.value), entry);
    }
    // A String made from UTF-16 text must find the same entry as the narrow literals above.
    EXPECT_EQ(XmlStringEnum::Find(String(u"double"))->Value(), 13);
    EXPECT_EQ(XmlStringEnum::Find("Double"), nullptr);
    EXPECT_EQ(XmlStringEnum::Find(""), nullptr);
    EXPECT_EQ(XmlStringEnum::FindValue(25), nullptr);
}
