/*
 * Tests VariantChangeType with tables of source values and expected results. Small builders make a
 * VARIANT of a given type, ToText, ToLong and Refused turn one into a Row, and Check converts it,
 * compares the result and frees both sides. The tables cover text output, rounding to LONG,
 * numeric text and references; a final test covers conversion in place and the target's state
 * after a failure.
 */
#include "platform/com.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Sets only the type tag; the builders below fill the matching union member afterwards. It is used
// alone for VT_EMPTY and VT_NULL, which carry no value.
VARIANT Typed(VARTYPE vt) {
    VARIANT value;
    VariantInit(&value);
    value.vt = vt;
    return value;
}
VARIANT I1(CHAR v) {
    VARIANT x = Typed(VT_I1);
    x.cVal = v;
    return x;
}
VARIANT I2(SHORT v) {
    VARIANT x = Typed(VT_I2);
    x.iVal = v;
    return x;
}
VARIANT I4(LONG v) {
    VARIANT x = Typed(VT_I4);
    x.lVal = v;
    return x;
}
VARIANT I8(LONGLONG v) {
    VARIANT x = Typed(VT_I8);
    x.llVal = v;
    return x;
}
VARIANT UI1(BYTE v) {
    VARIANT x = Typed(VT_UI1);
    x.bVal = v;
    return x;
}
VARIANT UI2(USHORT v) {
    VARIANT x = Typed(VT_UI2);
    x.uiVal = v;
    return x;
}
VARIANT UI4(ULONG v) {
    VARIANT x = Typed(VT_UI4);
    x.ulVal = v;
    return x;
}
VARIANT UI8(ULONGLONG v) {
    VARIANT x = Typed(VT_UI8);
    x.ullVal = v;
    return x;
}
VARIANT R4(FLOAT v) {
    VARIANT x = Typed(VT_R4);
    x.fltVal = v;
    return x;
}
VARIANT R8(DOUBLE v) {
    VARIANT x = Typed(VT_R8);
    x.dblVal = v;
    return x;
}
VARIANT Bool(bool v) {
    VARIANT x = Typed(VT_BOOL);
    // VARIANT_TRUE is -1, not 1, which is why Bool(true) converts to -1 in the tables.
    x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return x;
}
VARIANT Date(DATE v) {
    VARIANT x = Typed(VT_DATE);
    x.date = v;
    return x;
}
VARIANT Text(const char16_t* v) {
    VARIANT x = Typed(VT_BSTR);
    // The string belongs to the returned VARIANT and is freed by VariantClear, which Check calls
    // for the rows.
    x.bstrVal = SysAllocString(v);
    return x;
}
// The result only borrows target, so the variable must outlive it; VariantClear does not free what
// a reference points to.
VARIANT Ref(VARTYPE vt, void* target) {
    VARIANT x = Typed(static_cast<VARTYPE>(VT_BYREF | vt));
    x.byref = target;
    return x;
}

// One conversion and its expected outcome. Only the field for the target type counts: text for
// VT_BSTR, number for VT_I4, neither when hr is a failure. Check clears source, so a row can be
// checked only once.
struct Row {
    VARIANT source;
    VARTYPE vt;
    HRESULT hr;
    const char16_t* text;  // the VT_BSTR result
    LONG number;           // the VT_I4 result
    USHORT flags;
};

Row ToText(VARIANT source, const char16_t* text, USHORT flags = 0) {
    return {source, VT_BSTR, S_OK, text, 0, flags};
}
Row ToLong(VARIANT source, LONG number) { return {source, VT_I4, S_OK, nullptr, number, 0}; }
Row Refused(VARIANT source, VARTYPE vt, HRESULT hr) { return {source, vt, hr, nullptr, 0, 0}; }

void Check(Row& row, size_t index) {
    SCOPED_TRACE("row " + std::to_string(index));
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(VariantChangeType(&result, &row.source, row.flags, row.vt), row.hr);
    if (FAILED(row.hr)) {
        EXPECT_EQ(result.vt, VT_EMPTY);
    } else if (row.vt == VT_BSTR) {
        ASSERT_EQ(result.vt, VT_BSTR);
        // Built from the stored length, so a wrong length or a null inside the string would show
        // up in the comparison.
        EXPECT_EQ(std::u16string(result.bstrVal, SysStringLen(result.bstrVal)), row.text);
    } else {
        ASSERT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, row.number);
    }
    VariantClear(&result);
    VariantClear(&row.source);
}

}  // namespace

TEST(VariantChangeType, ToText) {
    // Doubles keep up to 15 significant digits and floats up to 7, so 123456789012345678.0 becomes
    // 1.23456789012346E+17 and 16777216.0f becomes 1.677722E+07. Exponents carry a sign and at
    // least two digits, and negative zero loses its sign.
    std::vector<Row> rows = {
        ToText(I1(-128), u"-128"),
        ToText(I2(-5), u"-5"),
        ToText(I4(INT32_MIN), u"-2147483648"),
        ToText(I8(INT64_MIN), u"-9223372036854775808"),
        ToText(UI1(255), u"255"),
        ToText(UI2(65535), u"65535"),
        ToText(UI4(4294967295u), u"4294967295"),
        ToText(UI8(UINT64_MAX), u"18446744073709551615"),
        ToText(R8(0.1), u"0.1"),
        ToText(R8(-2.5), u"-2.5"),
        ToText(R8(1e20), u"1E+20"),
        ToText(R8(1.5e-5), u"1.5E-05"),
        ToText(R8(123456789012345.0), u"123456789012345"),
        ToText(R8(123456789012345678.0), u"1.23456789012346E+17"),
        ToText(R8(-0.0), u"0"),
        ToText(R4(0.1f), u"0.1"),
        ToText(R4(1234567.0f), u"1234567"),
        ToText(R4(16777216.0f), u"1.677722E+07"),
        ToText(Bool(true), u"-1"),
        ToText(Bool(false), u"0"),
        ToText(Bool(true), u"True", VARIANT_ALPHABOOL),
        ToText(Bool(false), u"False", VARIANT_ALPHABOOL),
        ToText(Bool(true), u"True", VARIANT_LOCALBOOL),
        ToText(Text(u"as it is"), u"as it is"),
        ToText(Typed(VT_EMPTY), u""),
        Refused(Typed(VT_NULL), VT_BSTR, DISP_E_TYPEMISMATCH),
        Refused(Date(1.0), VT_BSTR, DISP_E_TYPEMISMATCH),
    };
    for (size_t i = 0; i < rows.size(); ++i) Check(rows[i], i);
}

TEST(VariantChangeType, ToLongRoundingHalfToEven) {
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range applies to the rounded
    // value, so 2147483647.4 fits, while 2147483647.5 would become 2147483648 and is refused.
    std::vector<Row> rows = {
        ToLong(I2(-5), -5),
        ToLong(UI1(200), 200),
        ToLong(UI4(2147483647u), 2147483647),
        ToLong(I8(-2147483648LL), INT32_MIN),
        ToLong(UI8(7), 7),
        ToLong(Bool(true), -1),
        ToLong(Bool(false), 0),
        ToLong(Typed(VT_EMPTY), 0),
        ToLong(R8(2.5), 2),
        ToLong(R8(3.5), 4),
        ToLong(R8(-2.5), -2),
        ToLong(R8(-3.5), -4),
        ToLong(R8(2.4999999), 2),
        ToLong(R8(2.5000001), 3),
        ToLong(R4(-0.5f), 0),
        ToLong(R8(2147483647.4), 2147483647),
        ToLong(R8(-2147483648.5), INT32_MIN),
        Refused(UI4(2147483648u), VT_I4, DISP_E_OVERFLOW),
        Refused(I8(-2147483649LL), VT_I4, DISP_E_OVERFLOW),
        Refused(UI8(UINT64_MAX), VT_I4, DISP_E_OVERFLOW),
        Refused(R8(2147483647.5), VT_I4, DISP_E_OVERFLOW),
        Refused(R8(std::nan("")), VT_I4, DISP_E_OVERFLOW),
        Refused(R8(1e300), VT_I4, DISP_E_OVERFLOW),
        Refused(Typed(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Date(1.0), VT_I4, DISP_E_TYPEMISMATCH),
    };
    for (size_t i = 0; i < rows.size(); ++i) Check(rows[i], i);
}

TEST(VariantChangeType, NumericTextToLong) {
    // Rounding must use the decimal digits as written: 2.50000000000000000001 gives 3, although
    // the nearest double is 2.5 and would give 2. Exponents apply first, so 125E-2 is 1.25 and
    // gives 1, and 15e-1 is 1.5 and gives 2. Malformed text is a type mismatch, while well-formed
    // text out of range is an overflow.
    std::vector<Row> rows = {
        ToLong(Text(u"42"), 42),
        ToLong(Text(u" \t-17 "), -17),
        ToLong(Text(u"+8"), 8),
        ToLong(Text(u"007"), 7),
        ToLong(Text(u"2.5"), 2),
        ToLong(Text(u"3.5"), 4),
        ToLong(Text(u"-2.5"), -2),
        ToLong(Text(u"2.50000000000000000001"), 3),
        ToLong(Text(u".5"), 0),
        ToLong(Text(u"1."), 1),
        ToLong(Text(u"1e3"), 1000),
        ToLong(Text(u"125E-2"), 1),
        ToLong(Text(u"15e-1"), 2),
        ToLong(Text(u"0.05e1"), 0),
        ToLong(Text(u"1e-100000000000"), 0),
        ToLong(Text(u"-2147483648"), INT32_MIN),
        ToLong(Text(u"2147483647.49"), 2147483647),
        ToLong(Text(u"0000000000002147483647"), 2147483647),
        Refused(Text(u"2147483648"), VT_I4, DISP_E_OVERFLOW),
        Refused(Text(u"-2147483648.51"), VT_I4, DISP_E_OVERFLOW),
        Refused(Text(u"99999999999"), VT_I4, DISP_E_OVERFLOW),
        Refused(Text(u"1e100000000000"), VT_I4, DISP_E_OVERFLOW),
        Refused(Text(u""), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u" "), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"abc"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"1 2"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"1.2.3"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"."), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"-"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"1e"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"0x10"), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Text(u"\u0664\u0662"), VT_I4, DISP_E_TYPEMISMATCH),
    };
    VARIANT embedded = Typed(VT_BSTR);
    // An octal escape takes at most three digits, so the literal is 1, a null and 2. A parser that
    // stopped at the null would accept it as 1.
    embedded.bstrVal = SysAllocStringLen(u"1\0002", 3);
    rows.push_back(Refused(embedded, VT_I4, DISP_E_TYPEMISMATCH));
    for (size_t i = 0; i < rows.size(); ++i) Check(rows[i], i);
}

TEST(VariantChangeType, ReferencesAreFollowed) {
    LONG number = 7;
    DOUBLE real = 2.5;
    VARIANT_BOOL flag = VARIANT_TRUE;
    BSTR text = SysAllocString(u"12");
    VARIANT inner = R8(3.5);
    VARIANT innerReference = Ref(VT_I4, &number);
    VARIANT outer = Ref(VT_VARIANT, &inner);
    // A VT_VARIANT reference is followed, and so is a plain reference inside it: innerReference
    // leads to number and gives 7. One that points to another VT_VARIANT reference, as outer is,
    // gets refused.
    std::vector<Row> rows = {
        ToText(Ref(VT_I4, &number), u"7"),
        ToLong(Ref(VT_R8, &real), 2),
        ToText(Ref(VT_BOOL, &flag), u"True", VARIANT_ALPHABOOL),
        ToLong(Ref(VT_BSTR, &text), 12),
        ToText(Ref(VT_BSTR, &text), u"12"),
        ToLong(Ref(VT_VARIANT, &inner), 4),
        ToText(Ref(VT_VARIANT, &innerReference), u"7"),
        Refused(Ref(VT_VARIANT, &outer), VT_I4, DISP_E_TYPEMISMATCH),
        Refused(Ref(VT_I4, nullptr), VT_I4, E_INVALIDARG),
    };
    for (size_t i = 0; i < rows.size(); ++i) Check(rows[i], i);
    EXPECT_EQ(std::u16string(text), u"12");  // the caller's string is left alone
    SysFreeString(text);
}

TEST(VariantChangeType, InPlaceAndOnFailure) {
    VARIANT value = Text(u"-3");
    // Source and target are one variable here, so the old string must be read before the result
    // replaces it.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I4), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, -3);
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), u"-3");

    VARIANT refused = Typed(VT_NULL);
    EXPECT_EQ(VariantChangeType(&value, &refused, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(value.vt, VT_BSTR);  // untouched
    VARIANT same;
    VariantInit(&same);
    ASSERT_EQ(VariantChangeType(&same, &value, 0, VT_BSTR), S_OK);
    // Converting to the type it already has still makes a separate string, so both must be
    // cleared.
    EXPECT_NE(same.bstrVal, value.bstrVal);
    VariantClear(&same);
    VariantClear(&value);

    VARIANT real = R8(1.25);
    ASSERT_EQ(VariantChangeType(&same, &real, 0, VT_R8), S_OK);
    EXPECT_EQ(same.dblVal, 1.25);
    EXPECT_EQ(VariantChangeType(nullptr, &real, 0, VT_I4), E_INVALIDARG);
}
