/*
 * Checks the conversion between GUIDs and their braced text in both directions. Valid rows are
 * written once and read back in upper and lower case through both parsers; malformed rows must
 * fail, with a different error code from each parser.
 */
#include "platform/com.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(REFGUID guid) {
    // Braces, 32 digits and four hyphens make 38 characters, and the terminator makes 39, which is
    // also the count returned.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(guid, buffer, 39), 39);
    return buffer;
}

std::u16string Lower(std::u16string text) {
    // Only capital letters are shifted, so braces, hyphens and digits pass through unchanged.
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

}  // namespace

TEST(GuidText, WrittenUpperCaseAndReadInEitherCase) {
    struct Row {
        GUID guid;
        const char16_t* text;
    };
    const Row rows[] = {
        {{0x456EB153, 0xE8FE, 0x4CB5, {0x8B, 0x8A, 0x9A, 0x86, 0x2D, 0x5C, 0xB6, 0x4C}},
         u"{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}"},
        {{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
         u"{00000001-0000-0000-C000-000000000046}"},
        {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
        {{}, u"{00000000-0000-0000-0000-000000000000}"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Text(row.guid), row.text);
        for (const std::u16string& text : {std::u16string(row.text), Lower(row.text)}) {
            CLSID clsid{};
            IID iid{};
            EXPECT_EQ(CLSIDFromString(text.c_str(), &clsid), S_OK);
            EXPECT_EQ(IIDFromString(text.c_str(), &iid), S_OK);
            EXPECT_TRUE(clsid == row.guid);
            EXPECT_TRUE(iid == row.guid);
        }
    }
}

TEST(GuidText, BufferMustHoldTextAndTerminator) {
    OLECHAR buffer[39] = {};
    // One unit short: there is room for the text but not for the terminator, and the call returns
    // 0.
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, nullptr, 39), 0);
    EXPECT_EQ(StringFromGUID2(IID_IUnknown, buffer, 39), 39);
    EXPECT_EQ(buffer[38], 0);
}

TEST(GuidText, MalformedTextRefused) {
    // Several rows have the right length of 38, so a length check alone would not refuse them.
    const char16_t* const refused[] = {
        u"",
        u"Plintary.CGorvexWrapper.1",
        u"456EB153-E8FE-4CB5-8B8A-9A862D5CB64C",     // no braces
        u"{456EB153-E8FE-4CB5-8B8A-9A862D5CB64}",    // a digit short
        u"{456EB153-E8FE-4CB5-8B8A-9A862D5CB64CC}",  // a digit over
        u"{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C} ",
        u"{456EB153-E8FE-4CB5-8B8A-9A862D5CB64G}",
        u"{456EB153E-8FE-4CB5-8B8A-9A862D5CB64C}",
        u"{456EB153-E8FE-4CB5-8B8A+9A862D5CB64C}",
        u"(456EB153-E8FE-4CB5-8B8A-9A862D5CB64C)",
        u"{456EB153-E8FE-4CB5-8B8A-9A862D5CB6\u0664C}",
    };
    for (const char16_t* text : refused) {
        // Starts as a nonzero value so that the last check shows CLSIDFromString zeroes its output
        // on failure. No such check is made on iid.
        CLSID clsid = IID_IUnknown;
        IID iid = IID_IUnknown;
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING);
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
        EXPECT_TRUE(clsid == CLSID{});
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
}
