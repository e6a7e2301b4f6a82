/*
 * Checks the string, GUID and VARIANT primitives by calling them directly, with the focus on
 * lengths, null arguments and who owns a string after a copy.
 */
#include "platform/com.h"

#include <gtest/gtest.h>

TEST(Bstr, LengthPrefixedAndTerminated) {
    BSTR s = SysAllocString(u"abc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    uint32_t prefix;
    // The length sits in the four bytes before the first character, so three UTF-16 units are
    // stored as 6.
    std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
    EXPECT_EQ(prefix, 6u);  // bytes, not units
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);

    BSTR embedded = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(embedded), 3u);
    EXPECT_EQ(embedded[2], u'b');
    SysFreeString(embedded);

    BSTR blank = SysAllocStringLen(nullptr, 2);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(SysStringLen(blank), 2u);
    SysFreeString(blank);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Guid, Comparison) {
    const GUID a = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    GUID b = a;
    EXPECT_TRUE(IsEqualGUID(a, b));
    b.Data4[7] = 12;
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(IsEqualIID(IID_IUnknown, IID_IStream));
}

TEST(Variant, ClearAndCopyOwnTheirString) {
    VARIANT a;
    VariantInit(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    VARIANT b;
    VariantInit(&b);
    // The copy gets a string of its own, so clearing a leaves b readable and each needs its own
    // clear.
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(SysStringLen(b.bstrVal), 4u);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(b.bstrVal[0], u't');
    VariantClear(&b);
}
