// An exact decimal number of any number of digits, for quantities: sums and products are
// exact (0.1 + 0.2 is 0.3), no binary floating point takes part. A quantity's text reads
// as [+-]digits[.digits]; anything else is no number.
//
// The value is a magnitude of decimal digits (most significant first, without leading
// zeros), the count of them that stand after the point, and a sign. Every operation
// leaves it normal: no trailing zeros after the point, and zero is never negative, so
// equal numbers have equal fields and Text() writes no needless digit ("7", "2.5").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace DWFStructure {

class Decimal {
public:
    Decimal() = default;  // zero
    static Decimal One();
    static Decimal FromInteger(uint64_t value);

    // False, with number untouched, for text that is not [+-]digits[.digits].
    static bool Parse(std::string_view text, Decimal& number);
    // What Parse answers, without making the number (nothing is allocated); negative tells
    // whether the number is below zero.
    static bool Check(std::string_view text, bool& negative);

    Decimal operator+(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

    bool IsNegative() const { return negative_; }
    bool IsZero() const { return digits_.empty(); }
    bool operator==(const Decimal& other) const;
    bool operator!=(const Decimal& other) const { return !(*this == other); }

    // "7", "-2.5", "0.001", "0".
    std::string Text() const;

private:
    void Normalise();
    // The magnitude with its point moved right until scale digits stand after it.
    std::string DigitsAtScale(uint32_t scale) const;

    std::string digits_;  // ASCII digits; empty for zero
    uint32_t scale_ = 0;  // digits after the point
    bool negative_ = false;
};

}  // namespace DWFStructure
