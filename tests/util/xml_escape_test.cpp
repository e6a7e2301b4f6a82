#include "util/string.h"

#include <gtest/gtest.h>

#include <string>

using DWFUtil::String;

TEST(EscapeXml, TableOfUnits) {
    struct Case {
        const char16_t* in;
        const char* attribute;
        const char* text;
    };
    const Case cases[] = {
        {u"a\"b&c<d>", "a&quot;b&amp;c&lt;d&gt;", "a\"b&amp;c&lt;d&gt;"},
        {u"it's", "it&apos;s", "it's"},
        {u"\t\n\r\x01", "&#x09;&#x0A;&#x0D;&#x01;", "&#x09;&#x0A;&#x0D;&#x01;"},
        {u"\u00E9\u0080\u00FF", "&#xE9;&#x80;&#xFF;", "&#xE9;&#x80;&#xFF;"},
        {u"\u007F ~", "\x7F ~", "\x7F ~"},
        {u"\u20AC\u0100", "&#8364;&#256;", "&#8364;&#256;"},
        {u"\U0001F600", "&#128512;", "&#128512;"},
        {u"\U0010FFFF", "&#1114111;", "&#1114111;"},
        {u"plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.in).EscapeXml(true), c.attribute) << c.attribute;
        EXPECT_EQ(String(c.in).EscapeXml(false), c.text) << c.text;
    }
    EXPECT_EQ(String("\xC3\xA9").EscapeXml(true), "&#xE9;");
    EXPECT_TRUE(String().EscapeXml(true).IsEmpty());
}

TEST(EscapeXml, RunsBetweenEscapesAreCopiedWhole) {
    const String text(
        "\xCE\xA9"
        "8 <caf\xC3\xA9> \xE2\x82\xAC"
        "5 & \xF0\x9F\x98\x80\xC3\xA9x");
    const char* const escaped = "&#937;8 &lt;caf&#xE9;&gt; &#8364;5 &amp; &#128512;&#xE9;x";
    EXPECT_EQ(text.EscapeXml(true), escaped);
    std::string out = "<a v=\"";
    DWFUtil::AppendEscapedXml(text.NarrowView(), true, out);
    EXPECT_EQ(out, std::string("<a v=\"") + escaped);
    out.clear();
    DWFUtil::AppendEscapedXml("\xE2\x82'", false, out);  // ill-formed bytes: U+FFFD
    EXPECT_EQ(out, "&#65533;'");
}

TEST(UnescapeXml, ReferencesAndEntities) {
    struct Case {
        const char* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {"&#65;", u"A"},
        {"&#x41;", u"A"},
        {"&#x6a;&#x6A;", u"jj"},
        {"&lt;&gt;&amp;&apos;&quot;", u"<>&'\""},
        {"a&amp;b", u"a&b"},
        {"&foo;", u"&foo;"},
        {"x&", u"x&"},
        {"&lt", u"&lt"},               // the entity must fit before the end
        {"&#128512;", u"\U0001F600"},  // above the BMP: one character, a surrogate pair
        {"&#x1F600;", u"\U0001F600"},
        {"&#xD83D;&#xDE00;", u"\U0001F600"},  // older files: one reference per unit
        {"&#1114112;", u"&#1114112;"},        // beyond Unicode: kept as written
        {"&#x110000;z", u"&#x110000;z"},
        {"&#x110041;", u"&#x110041;"},  // never the character its low bits would give
        {"ab&#0;cd", u"ab"},            // a reference to 0 ends the text
        {"&#38;lt;", u"&lt;"},          // decoded once only
        {"&#x;", u""},                  // "x" alone is read as a decimal number: 0
        {"&#65", u"&#65"},              // no semicolon anywhere: the whole text undecoded
        {"&#65 &lt;", u"A"},            // the reference runs to the first semicolon
        {"&lt; &#65", u"&lt; &#65"},
        {"&#9;&#10;", u"\t\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.in).UnescapeXml().ToWide(), c.out) << c.in;
    }
}

TEST(UnescapeXml, NonAsciiTextNextToReferences) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"caf&#xE9;", "caf\xC3\xA9"},
        {"\xC3\xA9&#65;\xE2\x82\xAC&amp;\xF0\x9F\x98\x80",
         "\xC3\xA9"
         "A\xE2\x82\xAC&\xF0\x9F\x98\x80"},
        {"\xE2\x82\xAC&#8364;", "\xE2\x82\xAC\xE2\x82\xAC"},
        {"&#\xC3\xA9;", ""},  // no digits: 0, which ends the text
        // "&#" begins a reference only with two UTF-16 units after it, whatever their bytes:
        // é is one unit, so the entity before it is decoded and the text goes on ...
        {"&lt;&#\xC3\xA9", "<&#\xC3\xA9"},
        {"&lt;&#\xE2\x82\xAC", "<&#\xE2\x82\xAC"},
        // ... while U+1F600 is two, and éx two: references without a semicolon.
        {"&lt;&#\xF0\x9F\x98\x80", "&lt;&#\xF0\x9F\x98\x80"},
        {"&lt;&#\xC3\xA9x", "&lt;&#\xC3\xA9x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(String(c.in).UnescapeXml().NarrowView()), c.out) << c.in;
}

TEST(UnescapeXml, SurrogateReferencesPairOnlyWhenAdjacent) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"\xC3\xA9&#xD83D;&#xDE00;\xC3\xA9", "\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9"},
        {"&#55357;&#56832;", "\xF0\x9F\x98\x80"},
        {"&#xDBFF;&#xDFFF;&#xD800;&#xDC00;", "\xF4\x8F\xBF\xBF\xF0\x90\x80\x80"},
        {"&#xD83D;\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9"},
        {"&#xD83D;", "\xEF\xBF\xBD"},
        {"&#xDE00;&#xD83D;", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&#xD83D;&#xD83D;&#xDE00;", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"&#xD83D;&#x1F600;", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"&#xD83D;&amp;&#xDE00;", "\xEF\xBF\xBD&\xEF\xBF\xBD"},
        {"&#xD83D;&#x110000;&#xDE00;", "\xEF\xBF\xBD&#x110000;\xEF\xBF\xBD"},
        {"&#xD83D;&#0;&#xDE00;", "\xEF\xBF\xBD"},
        {"&#xD83D;&#xDE00", "&#xD83D;&#xDE00"},  // no semicolon after the second
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(String(c.in).UnescapeXml().NarrowView()), c.out) << c.in;
}

TEST(UnescapeXml, UndoesEscape) {
    const String text(u"<a href=\"x\">caf\u00E9 \u20AC \U0001F600 &amp; 'q'\t</a>");
    EXPECT_EQ(text.EscapeXml(true).UnescapeXml(), text);
    EXPECT_EQ(text.EscapeXml(false).UnescapeXml(), text);
}
