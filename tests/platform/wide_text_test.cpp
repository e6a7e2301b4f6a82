#include "platform/posix/wide_text.h"

#include "platform/utf_cases.h"

#include <gtest/gtest.h>

TEST(WideText, ReplacesEachMaximalSubpartAsTheStringsDo) {
    for (const UtfCases::Utf8Case& c : UtfCases::Utf8())
        EXPECT_EQ(Platform::WideText(c.in), UtfCases::Utf16Of(c.out)) << c.in;
}

TEST(NarrowText, ReplacesUnpairedSurrogatesAsTheStringsDo) {
    for (const UtfCases::Utf16Case& c : UtfCases::Utf16())
        EXPECT_EQ(Platform::NarrowText(c.in.c_str()), UtfCases::Utf8Of(c.out));
    EXPECT_EQ(Platform::NarrowText(nullptr), "");
}
