/*
 * Runs tables of UTF-8 and UTF-16 cases through the string library's decoders, validators,
 * appenders and String constructors, so that all of them must agree on one result. A table row
 * holds an input and the code points expected from it; Utf8Of and Utf16Of encode those code points
 * into the texts the results are compared with. Validity is derived from the same row and needs no
 * flag of its own.
 */
#include "util/string.h"
#include "util/utf.h"

#include "platform/utf_cases.h"

#include <gtest/gtest.h>

#include <string>

using DWFUtil::String;
using UtfCases::Utf16Of;
using UtfCases::Utf8Of;

namespace {

// DecodeUtf8 advances i itself, so the loop ends only because a call consumes at least one byte.
std::u32string Decoded(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) out += DWFUtil::DecodeUtf8(text.data(), text.size(), i);
    return out;
}

}  // namespace

TEST(Utf8, EveryConverterReplacesEachMaximalSubpart) {
    for (const UtfCases::Utf8Case& c : UtfCases::Utf8()) {
        const std::string utf8 = Utf8Of(c.out);
        const std::u16string utf16 = Utf16Of(c.out);
        EXPECT_EQ(Decoded(c.in), c.out) << c.in;
        // Input is valid exactly when decoding and encoding again changes nothing: E2 82 becomes
        // U+FFFD, encoded EF BF BD, and so counts as invalid.
        EXPECT_EQ(DWFUtil::IsValidUtf8(c.in.data(), c.in.size()), utf8 == c.in) << c.in;

        // The "<" already in the buffer shows that the call appends and does not overwrite.
        DWFUtil::WideString wide = u"<";
        DWFUtil::AppendUtf8AsUtf16(c.in.data(), c.in.size(), wide);
        EXPECT_EQ(wide, u"<" + utf16) << c.in;

        const String fromView = String::FromUtf8(c.in);
        EXPECT_EQ(std::string(fromView.NarrowView()), utf8) << c.in;
        EXPECT_EQ(fromView.ToWide(), utf16) << c.in;
        const BSTR bstr = DWFUtil::NewBstrFromUtf8(c.in);
        ASSERT_NE(bstr, nullptr);
        EXPECT_EQ(std::u16string(bstr, SysStringLen(bstr)), utf16) << c.in;
        SysFreeString(bstr);
        EXPECT_EQ(std::string(String(c.in.c_str()).NarrowView()), utf8) << c.in;
        EXPECT_EQ(
            std::string(String(c.in.c_str(), 0, static_cast<uint32_t>(c.in.size())).NarrowView()),
            utf8)
            << c.in;
    }
}

TEST(Utf16, EveryConverterReplacesUnpairedSurrogates) {
    for (const UtfCases::Utf16Case& c : UtfCases::Utf16()) {
        const std::string utf8 = Utf8Of(c.out);
        EXPECT_EQ(DWFUtil::IsValidUtf16(c.in.data(), c.in.size()), Utf16Of(c.out) == c.in);

        std::string narrow = "<";
        DWFUtil::AppendUtf16AsUtf8(c.in.data(), c.in.size(), narrow);
        EXPECT_EQ(narrow, "<" + utf8);

        EXPECT_EQ(DWFUtil::Utf8FromUtf16(c.in.data(), c.in.size()), utf8);
        EXPECT_EQ(std::string(String::FromWide(c.in).NarrowView()), utf8);
        EXPECT_EQ(std::string(String(c.in.c_str()).NarrowView()), utf8);
        EXPECT_EQ(String(c.in.c_str()).ToWide(), Utf16Of(c.out));
    }
}
