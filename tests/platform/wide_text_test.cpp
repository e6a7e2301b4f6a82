/*
 * Runs the shared UTF-8 and UTF-16 case tables through two sets of conversions, the internal ones
 * and the exported ones that work on BSTRs, and holds both to the same expected text. The BSTR
 * test then adds the edge inputs: an embedded NUL, empty text and null pointers.
 */
#include "platform/posix/wide_text.h"

#include <plintary/com.h>

#include "platform/utf_cases.h"

#include <gtest/gtest.h>

TEST(WideText, ReplacesEachMaximalSubpartAsTheStringsDo) {
    for (const UtfCases::Utf8Case& c : UtfCases::Utf8())
        EXPECT_EQ(Platform::WideText(c.in), UtfCases::Utf16Of(c.out)) << c.in;
}

TEST(NarrowText, ReplacesUnpairedSurrogatesAsTheStringsDo) {
    for (const UtfCases::Utf16Case& c : UtfCases::Utf16())
        EXPECT_EQ(Platform::NarrowText(c.in.c_str()), UtfCases::Utf8Of(c.out));
    // A null pointer reads as empty text.
    EXPECT_EQ(Platform::NarrowText(nullptr), "");
}

// The public conversions for clients answer the same table through BSTRs; a NUL inside
// the UTF-8 text is kept, the length saying where the text ends.
TEST(Utf8Bstr, ConvertsAsTheStringsDo) {
    for (const UtfCases::Utf8Case& c : UtfCases::Utf8()) {
        BSTR text = PlintaryBstrFromUtf8(c.in.data(), c.in.size());
        ASSERT_NE(text, nullptr);
        // The length comes from the BSTR itself, so text after an embedded NUL is compared too.
        EXPECT_EQ(std::u16string(text, SysStringLen(text)), UtfCases::Utf16Of(c.out)) << c.in;
        SysFreeString(text);
    }
    for (const UtfCases::Utf16Case& c : UtfCases::Utf16()) {
        BSTR text = SysAllocStringLen(c.in.data(), static_cast<UINT>(c.in.size()));
        size_t length = 0;
        char* narrow = PlintaryUtf8FromBstr(text, &length);
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(std::string(narrow, length), UtfCases::Utf8Of(c.out));
        // The terminator lies just past the reported length and is not counted in it.
        EXPECT_EQ(narrow[length], '\0');
        // The two buffers have different allocators: the narrow text goes back through
        // CoTaskMemFree, the BSTR through SysFreeString.
        CoTaskMemFree(narrow);
        SysFreeString(text);
    }
    BSTR withNul = PlintaryBstrFromUtf8("a\0b", 3);
    EXPECT_EQ(std::u16string(withNul, SysStringLen(withNul)), std::u16string(u"a\0b", 3));
    SysFreeString(withNul);
    BSTR empty = PlintaryBstrFromUtf8(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    // Null is accepted only with length zero; with a length of 1 there is nothing to read, and the
    // call returns null.
    EXPECT_EQ(PlintaryBstrFromUtf8(nullptr, 1), nullptr);
    // A null BSTR counts as empty text, and the length pointer may be null when the caller has no
    // use for it.
    char* fromNull = PlintaryUtf8FromBstr(nullptr, nullptr);
    ASSERT_NE(fromNull, nullptr);
    EXPECT_STREQ(fromNull, "");
    CoTaskMemFree(fromNull);
}
