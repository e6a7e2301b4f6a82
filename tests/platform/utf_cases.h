// The cases every UTF converter of the component must answer alike: UTF-8 input with the
// code points it decodes to (U+FFFD once for each maximal ill-formed subpart), and UTF-16
// input with its code points. The standard's own examples of maximal subparts are first.
#pragma once

#include <string>
#include <vector>

namespace UtfCases {

struct Utf8Case {
    std::string in;
    std::u32string out;
};

inline const std::vector<Utf8Case>& Utf8() {
    static const std::vector<Utf8Case> cases = {
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        // Overlong forms: C0 and C1 begin nothing, nor E0 80 or F0 81, so each byte is one.
        {"\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
         U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
        // Surrogates: ED A0 begins nothing either.
        {"\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
         U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
        // Beyond U+10FFFF (F4 91) and a byte never used (FF).
        {"\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA\uFFFD\uFFFDB"},
        // Truncated sequences: each start of a sequence is one.
        {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", U"\uFFFD\uFFFD\uFFFD\uFFFDA"},

        // Truncated by the end of the text, and the byte after a broken form kept.
        {"\xC3", U"\uFFFD"},
        {"\xE2\x82", U"\uFFFD"},
        {"\xF0\x9F\x98", U"\uFFFD"},
        {"\xE0\xA0", U"\uFFFD"},
        {"\xF4\x8F\xBF", U"\uFFFD"},
        {"\xE2\x82x", U"\uFFFDx"},
        {"\xF0\x9F\x98x\xC3", U"\uFFFDx\uFFFD"},
        {"\xC3\xC3\xA9", U"\uFFFD\u00E9"},
        {"\xE2\xE2\x82\xAC", U"\uFFFD\u20AC"},
        // Stray continuation bytes.
        {"a\x80"
         "b",
         U"a\uFFFDb"},
        {"\xBF\xBF", U"\uFFFD\uFFFD"},
        // Overlong forms of each length.
        {"\xC0\x80", U"\uFFFD\uFFFD"},
        {"\xC1\xBF", U"\uFFFD\uFFFD"},
        {"\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Encoded surrogates, alone and as the six bytes of a pair.
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\xBD\xED\xB8\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Beyond U+10FFFF, and the leads of five- and six-byte forms.
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFC\x84\x80\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFE\xFF", U"\uFFFD\uFFFD"},

        // Well-formed: the edges of every range, and a genuine U+FFFD.
        {"A\x7F", U"A\u007F"},
        {"\xC2\x80\xDF\xBF", U"\u0080\u07FF"},
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80", U"\u0800\uD7FF\uE000"},
        {"\xEF\xBF\xBD\xEF\xBF\xBF", U"\uFFFD\uFFFF"},
        {"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0001F600\U0010FFFF"},
        {"caf\xC3\xA9 5 \xE2\x82\xAC", U"caf\u00E9 5 \u20AC"},
    };
    return cases;
}

struct Utf16Case {
    std::u16string in;
    std::u32string out;
};

inline const std::vector<Utf16Case>& Utf16() {
    static const std::vector<Utf16Case> cases = {
        {u"a\xD800"
         "b",
         U"a\uFFFDb"},
        {u"\xDC00", U"\uFFFD"},
        {u"x\xD83D", U"x\uFFFD"},
        {u"\xDE00\xD83D", U"\uFFFD\uFFFD"},
        {u"\xD83D\xD83D\xDE00", U"\uFFFD\U0001F600"},
        {u"\xD83D\xDE00\xDE00", U"\U0001F600\uFFFD"},
        {u"\xDBFF\xDFFF\xD800\xDC00", U"\U0010FFFF\U00010000"},
        {u"\uD7FF\uE000\uFFFF", U"\uD7FF\uE000\uFFFF"},
        {u"caf\u00E9 \u20AC", U"caf\u00E9 \u20AC"},
    };
    return cases;
}

// The expected code points as UTF-8 and as UTF-16.
inline std::string Utf8Of(const std::u32string& codePoints) {
    std::string out;
    for (const char32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::u16string Utf16Of(const std::u32string& codePoints) {
    std::u16string out;
    for (const char32_t c : codePoints) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace UtfCases
