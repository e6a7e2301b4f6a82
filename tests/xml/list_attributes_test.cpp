/*
 * Checks XML attributes whose value is a list of items, kept as one text with a space between
 * items. The tests fill a list item by item, from a typed vector or from raw text, compare the
 * text, and then read it back as strings, longs or doubles. Refused items, empty lists and the
 * difference between an empty and an unset list are covered, as is what an unset list writes into
 * a tag.
 */
#include "util/byte_sink.h"
#include "util/make_ref.h"
#include "xml/list_attributes.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <cstdint>

using DWFUtil::String;
using DWFUtil::Vector;
using DWFXmlObjects::XmlListAttribute;
using DWFXmlObjects::XmlListOfDoubleAttribute;
using DWFXmlObjects::XmlListOfLongAttribute;

namespace {
// The brackets show where each item begins and ends, so an empty item or a space left on one would
// be seen: "[1][2][3]".
String Joined(const Vector<String>& items) {
    String joined;
    for (const String& item : items) joined += String("[") + item + "]";
    return joined;
}
}  // namespace

TEST(XmlListAttribute, SplitOnSpacesOnly) {
    struct Case {
        const char* text;
        uint32_t count;
        const char* items;
    };
    // A run of spaces makes no empty item, so "1  2 3 " has three. Tab and newline do not
    // separate: " a\tb\nc " is a single item.
    const Case cases[] = {
        {"1  2 3 ", 3, "[1][2][3]"},
        {"   ", 0, ""},
        {"", 0, ""},
        {" a\tb\nc ", 1, "[a\tb\nc]"},
        {"\xC3\xA9 x", 2, "[\xC3\xA9][x]"},
    };
    for (const Case& c : cases) {
        Vector<String> items;
        EXPECT_EQ(XmlListAttribute::Split(c.text, items), c.count) << c.text;
        EXPECT_EQ(Joined(items), c.items) << c.text;
    }
}

TEST(XmlListAttribute, AppendSeparatesWithOneSpace) {
    XmlListAttribute list("names");
    EXPECT_TRUE(list.Append(String(u"\u00E9")));
    EXPECT_TRUE(list.Append("b"));
    EXPECT_EQ(list.GetValue(), String(u"\u00E9 b"));
    list.Clear();
    EXPECT_TRUE(list.IsSet());
    EXPECT_TRUE(list.GetValue().IsEmpty());
}

TEST(XmlListOfLongAttribute, AddLongBuildsTheText) {
    XmlListOfLongAttribute list("ids");
    EXPECT_TRUE(list.AddLong(5));
    EXPECT_EQ(list.GetValue(), "5");
    EXPECT_TRUE(list.AddLong(7));
    EXPECT_EQ(list.GetValue(), "5 7");
    // An item that is no 32-bit integer is refused; 2147483648 is one more than INT32_MAX. The
    // text stays as it was.
    EXPECT_FALSE(list.Append("x"));
    EXPECT_FALSE(list.Append("2147483648"));
    EXPECT_EQ(list.GetValue(), "5 7");
}

TEST(XmlListOfLongAttribute, GetLongsKeepsTheItemsThatParse) {
    XmlListOfLongAttribute list("ids");
    list.SetValue("1  2 3 ");
    Vector<int32_t> values;
    EXPECT_TRUE(list.GetLongs(values));
    EXPECT_EQ(values.size(), 3u);
    EXPECT_TRUE(list.IsValid());

    list.SetValue("1 x 3");
    values.clear();
    // The result is false because of "x", yet 1 and 3 are delivered, so the size of the vector
    // alone does not tell a caller that an item was bad.
    EXPECT_FALSE(list.GetLongs(values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 3);
    EXPECT_FALSE(list.IsValid());
}

TEST(XmlListOfLongAttribute, SetLongsReplacesTheList) {
    XmlListOfLongAttribute list("ids");
    list.SetValue("9 9");
    EXPECT_TRUE(list.SetLongs(Vector<int32_t>()));
    EXPECT_TRUE(list.GetValue().IsEmpty());
    Vector<int32_t> values;
    values.push_back(-1);
    values.push_back(INT32_MAX);
    EXPECT_TRUE(list.SetLongs(values));
    EXPECT_EQ(list.GetValue(), "-1 2147483647");
}

TEST(XmlListOfDoubleAttribute, ValuesTravelInTheirExactForm) {
    XmlListOfDoubleAttribute list("scale");
    Vector<double> values;
    values.push_back(0.1);
    values.push_back(-2.0);
    EXPECT_TRUE(list.SetDoubles(values));
    // 32 significant digits are written for 0.1, enough for the read below to compare equal
    // without a tolerance.
    EXPECT_EQ(list.GetValue(), "0.10000000000000000555111512312578 -2");
    // 1e999 lies beyond the range of a double. Its refusal leaves the two items in place for the
    // read that follows.
    EXPECT_FALSE(list.Append("1e999"));
    Vector<double> read;
    EXPECT_TRUE(list.GetDoubles(read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], 0.1);
    EXPECT_EQ(read[1], -2.0);
}

TEST(XmlListOfLongAttribute, UnsetListValidityAndWriting) {
    const XmlListOfLongAttribute optional("ids");
    const XmlListOfDoubleAttribute required("scale", true);
    EXPECT_TRUE(optional.IsValid());
    EXPECT_FALSE(required.IsValid());

    std::string text;
    DWFUtil::StringSink output(text);
    DWFXmlObjects::XmlWriter writer(output);
    writer.OpenElement(DWFUtil::MakeRef<DWFXmlFramework::XmlName>(String("Paper")));
    writer.WriteAttribute(optional);
    writer.CloseElement();
    writer.Flush();
    // An unset optional attribute leaves nothing in the tag, not even an empty value.
    EXPECT_EQ(text, "<Paper />");
}

TEST(XmlListOfLongAttribute, LongListIsBuiltAndReadWhole) {
    XmlListOfLongAttribute list("ids");
    Vector<int32_t> values;
    for (int32_t i = 0; i < 100000; ++i) values.push_back(i);
    EXPECT_TRUE(list.SetLongs(values));
    Vector<int32_t> read;
    EXPECT_TRUE(list.GetLongs(read));
    ASSERT_EQ(read.size(), 100000u);
    EXPECT_EQ(read[99999], 99999);
}
