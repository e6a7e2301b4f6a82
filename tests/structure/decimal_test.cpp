// Exact decimal quantities: what reads as a number, and sums and products without
// rounding, written without needless digits.
#include "structure/decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DWFStructure::Decimal;

// A text that fails to parse is a non-fatal failure here, so the test goes on with whatever number
// then holds; the message names the text to tell which case it was.
Decimal Number(const std::string& text) {
    Decimal number;
    EXPECT_TRUE(Decimal::Parse(text, number)) << text;
    return number;
}

TEST(Decimal, ReadsOnlySignedDigitsWithAnOptionalFraction) {
    const struct {
        const char* text;
        const char* shown;  // null: no number
    } cases[] = {
        {"7", "7"},
        {"+7", "7"},
        {"-7", "-7"},
        {"007", "7"},
        {"2.50", "2.5"},
        {"0.000", "0"},
        {"-0", "0"},
        {"-0.0", "0"},
        {"0.001", "0.001"},
        {"10", "10"},
        {"100.0100", "100.01"},
        {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789"},
        {"", nullptr},
        {"x", nullptr},
        {"1.", nullptr},
        {".5", nullptr},
        {"+", nullptr},
        {"1e3", nullptr},
        {" 1", nullptr},
        {"1 ", nullptr},
        {"1,5", nullptr},
        {"--1", nullptr},
        {"1.2.3", nullptr},
        {"0x10", nullptr},
    };
    for (const auto& c : cases) {
        // Starting from 42 shows that a refused text leaves the target alone: after "1." the
        // number must still read "42", neither 0 nor 1.
        Decimal number = Decimal::FromInteger(42);
        const bool read = Decimal::Parse(c.text, number);
        EXPECT_EQ(read, c.shown != nullptr) << c.text;
        EXPECT_EQ(number.Text(), read ? c.shown : "42") << c.text;
        // Check must give the same verdict as Parse without building a number. Its sign must match
        // the parsed one, so "-7" and "-0" are both held to what IsNegative says, and a refused
        // text such as "--1" must leave the flag false.
        bool negative = false;
        EXPECT_EQ(Decimal::Check(c.text, negative), read) << c.text;
        EXPECT_EQ(negative, read && number.IsNegative()) << c.text;
    }
}

TEST(Decimal, SumsAndProductsAreExact) {
    const struct {
        const char* a;
        const char* b;
        const char* sum;
        const char* product;
    } cases[] = {
        {"0.1", "0.2", "0.3", "0.02"},
        {"2.5", "4", "6.5", "10"},
        {"999", "1", "1000", "999"},
        {"-1", "0.5", "-0.5", "-0.5"},
        {"1", "-1", "0", "-1"},
        {"-2", "-3", "-5", "6"},
        {"0.5", "-2", "-1.5", "-1"},
        {"0", "-3.5", "-3.5", "0"},
        {"99999999999999999999", "0.00000000000000000001",
         "99999999999999999999.00000000000000000001", "0.99999999999999999999"},
        {"123456789", "987654321", "1111111110", "121932631112635269"},
    };
    for (const auto& c : cases) {
        // The sum is tried in both orders because the operands differ in sign and in count of
        // fraction digits, as in 999 + 1 or 0.5 + -2. The row with twenty nines needs forty digits
        // in its sum, far beyond what a double or a 64-bit integer holds.
        EXPECT_EQ((Number(c.a) + Number(c.b)).Text(), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ((Number(c.b) + Number(c.a)).Text(), c.sum) << c.b << " + " << c.a;
        EXPECT_EQ((Number(c.a) * Number(c.b)).Text(), c.product) << c.a << " * " << c.b;
    }
}

TEST(Decimal, EqualNumbersCompareEqualWhateverTheirText) {
    EXPECT_EQ(Number("1.50"), Number("+1.5"));
    EXPECT_EQ(Number("0.1") + Number("0.2"), Number("0.3"));
    EXPECT_EQ(Number("-0"), Decimal());
    EXPECT_NE(Number("1.5"), Number("-1.5"));
    // The digits are the same and only the place of the point differs, so a comparison of digits
    // alone would fail here.
    EXPECT_NE(Number("15"), Number("1.5"));
}

TEST(Decimal, TenThousandTenthsSumToOneThousand) {
    Decimal sum;
    // A binary double cannot hold 0.1 and would drift over so many additions. The exact sum is
    // 1000.0, which must also lose its fraction to read "1000".
    for (int i = 0; i < 10000; ++i) sum += Number("0.1");
    EXPECT_EQ(sum.Text(), "1000");
}

}  // namespace
