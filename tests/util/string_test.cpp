/*
 * Checks a string that holds its text as UTF-8 whatever form it was built from. Lengths, search
 * results and cut positions are therefore in bytes, and order follows code points. Malformed input
 * turns into U+FFFD on the way in, so what is held converts cleanly to UTF-16 and to BSTR. Bytes
 * and Units show the two forms of one string, which lets a test compare its content exactly.
 */
#include "util/string.h"

#include <gtest/gtest.h>

#include <string>

using DWFUtil::String;

namespace {
std::string Bytes(const String& s) { return std::string(s.NarrowView()); }
std::u16string Units(const String& s) { return s.ToWide(); }
}  // namespace

TEST(String, OrderingOfEmptyPrefixAndUnits) {
    EXPECT_TRUE(String() < String("a"));
    EXPECT_FALSE(String("a") < String());
    EXPECT_FALSE(String() < String());
    EXPECT_TRUE(String("ab") < String("abc"));
    EXPECT_FALSE(String("abc") < String("ab"));
    EXPECT_TRUE(String("abc") < String("abd"));
    // Compare is pinned to exactly 1, 0 and -1, not just to a sign.
    EXPECT_EQ(String("abd").Compare(String("abc")), 1);
    EXPECT_EQ(String("abc").Compare(String(u"abc")), 0);
    EXPECT_EQ(String().Compare(String("x")), -1);
}

TEST(String, OrderIsByCodePointWhateverTheForm) {
    // U+FF5E sorts before U+1F600 although its UTF-16 unit is larger than the high surrogate.
    const String bmp(u"\uFF5E");
    const String astral(u"\U0001F600");
    EXPECT_TRUE(bmp < astral);
    // The first bytes are EF and F0, so comparing unsigned bytes gives code point order; comparing
    // them as UTF-16 units, FF5E against D83D, would reverse it.
    EXPECT_TRUE(String("\xEF\xBD\x9E") < String("\xF0\x9F\x98\x80"));
    EXPECT_TRUE(bmp < String("\xF0\x9F\x98\x80"));
}

TEST(String, EmptyStringsAreEqual) {
    EXPECT_EQ(String(), String(""));
    EXPECT_EQ(String(), String(u""));
    // The cast selects the const char* constructor, for which null means empty text.
    EXPECT_EQ(String(static_cast<const char*>(nullptr)), String());
    EXPECT_EQ(String("x"), "x");
    EXPECT_NE(String("x"), String("xy"));
    EXPECT_EQ(String().Length(), 0u);
    EXPECT_STREQ(String().Narrow(), "");
    EXPECT_TRUE(String().ToWide().empty());
}

TEST(String, FindAndFindLast) {
    const String abc("abc");
    // Empty text is found right where the search starts, here 2, while a start past the end, as in
    // the next line, finds nothing.
    EXPECT_EQ(abc.Find(String(), 2), 2);
    EXPECT_EQ(abc.Find("c", 5), -1);
    EXPECT_EQ(abc.Find("c", 2), 2);
    EXPECT_EQ(abc.Find("bc"), 1);
    EXPECT_EQ(abc.Find("bcd"), -1);
    EXPECT_EQ(abc.Find('a', 1), -1);
    EXPECT_EQ(String("a.b.c").FindLast('.'), 3);
    // Searched from the back, empty text is found at the end, so the answer is the length.
    EXPECT_EQ(abc.FindLast(String()), 3);
    EXPECT_EQ(abc.FindLast("abcd"), -1);
    EXPECT_EQ(String(u"x\\y/z").FindLast("/"), 3);
    EXPECT_EQ(String(u"abcabc").Find(String("c"), 3), 5);
}

TEST(String, Substring) {
    const String abc("abc");
    // A start past the end gives an empty string, even with a negative count.
    EXPECT_TRUE(abc.Substring(4, -1).IsEmpty());
    EXPECT_EQ(abc.Substring(3), String());
    // The count is cut to what is left: 10 asked from position 1 of three bytes gives 2.
    EXPECT_EQ(abc.Substring(1, 10), "bc");
    EXPECT_EQ(abc.Substring(0, 2), "ab");
    EXPECT_EQ(abc.Substring(1, 0), String());
    EXPECT_EQ(String(u"hello").Substring(1, 3), "ell");
}

TEST(String, MatchesAtInBytes) {
    // In bytes this is a, b, C3, A9, c, d: the accented letter takes positions 2 and 3, so "cd"
    // begins at 4 and the length is 6.
    const String s(
        u"ab\u00E9"
        "cd");
    EXPECT_TRUE(s.MatchesAt("\xC3\xA9", 2, 2));
    EXPECT_TRUE(s.MatchesAt("cd", 4, 2));
    EXPECT_FALSE(s.MatchesAt("ce", 4, 2));
    // Only one byte is left at 5, so a two-byte match must fail without reading past the end.
    EXPECT_FALSE(s.MatchesAt("d!", 5, 2));
    // A match of no bytes holds at any position tried, even 9, beyond the end.
    EXPECT_TRUE(s.MatchesAt("", 9, 0));
}

TEST(String, LengthsAndPositionsAreInBytesWhateverTheSource) {
    const String narrow("\xC3\xA9");
    EXPECT_EQ(narrow.Length(), 2u);
    EXPECT_EQ(Units(narrow), u"\u00E9");
    const String wide(u"\u00E9");
    EXPECT_EQ(wide.Length(), 2u);
    EXPECT_EQ(Bytes(wide), "\xC3\xA9");
    EXPECT_EQ(narrow, wide);
    EXPECT_EQ(String(u"\U0001F600").Length(), 4u);

    // A path from UTF-16 splits at its ASCII separators as it did when counted in units.
    const String path(u"C:\\Zo\u00EB\\r\u00E9sum\u00E9.d\u20ACf");
    // The accented letter fills bytes 5 and 6, which puts the last separator at 7; counted in
    // UTF-16 units it would be 6.
    EXPECT_EQ(path.FindLast('\\'), 7);
    EXPECT_EQ(path.Substring(8), String(u"r\u00E9sum\u00E9.d\u20ACf"));
    // In the file name the two accented letters take two bytes each, so the dot is at 8, not 6.
    EXPECT_EQ(path.Substring(8).FindLast('.'), 8);
    EXPECT_EQ(path.Find("Zo"), 3);
    EXPECT_EQ(path.Find("\xC3\xAB"), 5);
    // A cut inside a character leaves U+FFFD for each part.
    EXPECT_EQ(Bytes(narrow.Substring(1)), "\xEF\xBF\xBD");
    // The cut keeps two of the three bytes of U+20AC, and together they become one U+FFFD.
    EXPECT_EQ(Bytes(String("x\xE2\x82\xAC").Substring(0, 3)), "x\xEF\xBF\xBD");
}

TEST(String, ExactConversionsForAllOfUnicode) {
    // One character from each UTF-8 length, including the edges of the ranges.
    const std::u16string text =
        u"A\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\uFFFF\U00010000\U0001F600\U0010FFFF";
    const String wide = String::FromWide(text);
    const String back = String::FromUtf8(wide.NarrowView());
    EXPECT_EQ(Units(back), text);
    EXPECT_EQ(Bytes(back), Bytes(wide));
    EXPECT_EQ(Bytes(String(u"\U0001F600")), "\xF0\x9F\x98\x80");
}

TEST(String, MalformedTextBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // A broken form that began validly becomes one U+FFFD, as E2 82 does. Where the second byte is
    // not allowed after the first, as A0 after ED or 90 after F4, each byte is replaced on its
    // own.
    const Case cases[] = {
        {"a\x80"
         "b",
         u"a\uFFFDb"},                                      // stray continuation byte
        {"\xC3", u"\uFFFD"},                                // truncated at the end
        {"\xE2\x82", u"\uFFFD"},                            // truncated three-byte form
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},  // the byte after a broken form is kept
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        const String s = String::FromUtf8(c.in);
        EXPECT_EQ(Units(s), c.out) << c.in;
        // A second conversion must change nothing, which shows that the replacement happened when
        // the string was built.
        EXPECT_EQ(Units(String::FromUtf8(Bytes(s))), c.out) << "the text held is valid UTF-8";
    }
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    EXPECT_EQ(Bytes(String(u"a\xD800"
                           "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Bytes(String(u"\xDC00")), "\xEF\xBF\xBD");
}

TEST(String, ConcatenationAndAppend) {
    EXPECT_EQ(String() + String("x"), "x");
    EXPECT_EQ(String("x") + String(), "x");
    EXPECT_EQ(String("ab") + "cd", "abcd");
    EXPECT_EQ(String(u"ab") + String(u"\u00E9"), String(u"ab\u00E9"));
    String s("a");
    s += String(u"b");
    s += u"c";
    s += "d";
    s += u"\U0001F600";
    EXPECT_EQ(s, "abcd\xF0\x9F\x98\x80");
    // Each operand is converted on its own: the halves of a pair in two texts stay apart.
    String halves(u"\xD83D");
    halves += u"\xDE00";
    // Joining the units before converting would give the four bytes of U+1F600; converting each
    // half alone gives two U+FFFD, six bytes.
    EXPECT_EQ(Bytes(halves), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(String, ConstructionFromRangeAndCopies) {
    // The numbers are start and count, not start and end: three bytes from position 2.
    EXPECT_EQ(String("abcdef", 2, 3), "cde");
    EXPECT_EQ(String(u"abcdef", 1, 2), "bc");
    const String original(u"xyz");
    const String copy(original);
    EXPECT_EQ(copy, original);
    String assigned;
    assigned = original;
    EXPECT_EQ(assigned.Length(), 3u);
}

TEST(String, ToBSTR) {
    const BSTR b = String("h\xC3\xA9").ToBSTR();
    ASSERT_NE(b, nullptr);
    // BSTR length counts UTF-16 units, so three bytes of UTF-8 give 2, with the terminator after
    // them at index 2.
    EXPECT_EQ(SysStringLen(b), 2u);
    EXPECT_EQ(b[1], 0x00E9);
    EXPECT_EQ(b[2], 0);
    // The caller owns what ToBSTR returns and has to free it.
    SysFreeString(b);
    // A lone surrogate put in comes back out as U+FFFD, as a package stores it.
    const BSTR lone = String(u"a\xD800").ToBSTR();
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(std::u16string(lone, SysStringLen(lone)), u"a\uFFFD");
    SysFreeString(lone);
    const BSTR empty = String().ToBSTR();
    // An empty string gives an allocated BSTR of length 0, not null, although COM treats the two
    // alike.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}
