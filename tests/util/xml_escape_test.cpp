#include "util/string.h"

#include <gtest/gtest.h>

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
        {"&lt", u"&lt"},              // the entity must fit before the end
        {"&#128512;", u"\U0001F600"},  // above the BMP: one character, a surrogate pair
        {"&#x1F600;", u"\U0001F600"},
        {"&#xD83D;&#xDE00;", u"\U0001F600"},  // older files: one reference per unit
        {"&#1114112;", u"&#1114112;"},        // beyond Unicode: kept as written
        {"&#x110000;z", u"&#x110000;z"},
        {"&#x110041;", u"&#x110041;"},        // never the character its low bits would give
        {"ab&#0;cd", u"ab"},          // a reference to 0 ends the text
        {"&#38;lt;", u"&lt;"},        // decoded once only
        {"&#x;", u""},                // "x" alone is read as a decimal number: 0
        {"&#65", u"&#65"},            // no semicolon anywhere: the whole text undecoded
        {"&#65 &lt;", u"A"},          // the reference runs to the first semicolon
        {"&lt; &#65", u"&lt; &#65"},
        {"&#9;&#10;", u"\t\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(String(c.in).UnescapeXml().WideView()), c.out) << c.in;
    }
}

TEST(UnescapeXml, UndoesEscape) {
    const String text(u"<a href=\"x\">caf\u00E9 \u20AC \U0001F600 &amp; 'q'\t</a>");
    EXPECT_EQ(text.EscapeXml(true).UnescapeXml(), text);
    EXPECT_EQ(text.EscapeXml(false).UnescapeXml(), text);
}
