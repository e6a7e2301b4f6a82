#include "structure/decimal.h"

#include <algorithm>
#include <vector>

namespace DWFStructure {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Magnitudes of equal length, as digit strings.
int CompareAligned(const std::string& a, const std::string& b) { return a.compare(b); }

std::string AddAligned(const std::string& a, const std::string& b) {
    std::string sum(a.size() + 1, '0');
    int carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const int digit = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i + 1] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    sum[0] = static_cast<char>('0' + carry);
    return sum;
}

// a - b for a >= b.
std::string SubtractAligned(const std::string& a, const std::string& b) {
    std::string difference(a.size(), '0');
    int borrow = 0;
    for (size_t i = a.size(); i-- > 0;) {
        int digit = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = digit < 0 ? 1 : 0;
        if (digit < 0) digit += 10;
        difference[i] = static_cast<char>('0' + digit);
    }
    return difference;
}

std::string PadLeft(const std::string& digits, size_t length) {
    return std::string(length - digits.size(), '0') + digits;
}

}  // namespace

Decimal Decimal::One() { return FromInteger(1); }

Decimal Decimal::FromInteger(uint64_t value) {
    Decimal number;
    number.digits_ = std::to_string(value);
    number.Normalise();
    return number;
}

bool Decimal::Parse(std::string_view text, Decimal& number) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const size_t integerStart = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == integerStart) return false;
    std::string digits(text.substr(integerStart, at - integerStart));
    uint32_t scale = 0;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        if (at == fractionStart) return false;
        digits.append(text.substr(fractionStart, at - fractionStart));
        scale = static_cast<uint32_t>(at - fractionStart);
    }
    if (at != text.size()) return false;
    number.digits_ = std::move(digits);
    number.scale_ = scale;
    number.negative_ = negative;
    number.Normalise();
    return true;
}

bool Decimal::Check(std::string_view text, bool& negative) {
    size_t at = 0;
    const bool minus = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || minus)) ++at;
    bool nonZero = false;
    const auto digits = [&] {
        const size_t start = at;
        for (; at < text.size() && IsDigit(text[at]); ++at) nonZero = nonZero || text[at] != '0';
        return at > start;
    };
    if (!digits()) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    if (at != text.size()) return false;
    negative = minus && nonZero;
    return true;
}

void Decimal::Normalise() {
    size_t trailing = 0;
    while (trailing < scale_ && trailing < digits_.size() &&
           digits_[digits_.size() - 1 - trailing] == '0')
        ++trailing;
    digits_.resize(digits_.size() - trailing);
    scale_ -= static_cast<uint32_t>(trailing);
    const size_t leading = std::min(digits_.find_first_not_of('0'), digits_.size());
    digits_.erase(0, leading);
    if (digits_.empty()) {
        scale_ = 0;
        negative_ = false;
    }
}

std::string Decimal::DigitsAtScale(uint32_t scale) const {
    return digits_ + std::string(scale - scale_, '0');
}

Decimal Decimal::operator+(const Decimal& other) const {
    const uint32_t scale = std::max(scale_, other.scale_);
    std::string a = DigitsAtScale(scale);
    std::string b = other.DigitsAtScale(scale);
    const size_t length = std::max(a.size(), b.size());
    a = PadLeft(a, length);
    b = PadLeft(b, length);
    Decimal sum;
    sum.scale_ = scale;
    if (negative_ == other.negative_) {
        sum.digits_ = AddAligned(a, b);
        sum.negative_ = negative_;
    } else if (CompareAligned(a, b) >= 0) {
        sum.digits_ = SubtractAligned(a, b);
        sum.negative_ = negative_;
    } else {
        sum.digits_ = SubtractAligned(b, a);
        sum.negative_ = other.negative_;
    }
    sum.Normalise();
    return sum;
}

Decimal Decimal::operator*(const Decimal& other) const {
    Decimal product;
    if (IsZero() || other.IsZero()) return product;
    std::vector<uint64_t> columns(digits_.size() + other.digits_.size(), 0);
    for (size_t i = digits_.size(); i-- > 0;)
        for (size_t j = other.digits_.size(); j-- > 0;)
            columns[i + j + 1] +=
                static_cast<uint64_t>((digits_[i] - '0') * (other.digits_[j] - '0'));
    uint64_t carry = 0;
    product.digits_.assign(columns.size(), '0');
    for (size_t k = columns.size(); k-- > 0;) {
        const uint64_t value = columns[k] + carry;
        product.digits_[k] = static_cast<char>('0' + value % 10);
        carry = value / 10;
    }
    product.scale_ = scale_ + other.scale_;
    product.negative_ = negative_ != other.negative_;
    product.Normalise();
    return product;
}

bool Decimal::operator==(const Decimal& other) const {
    return negative_ == other.negative_ && scale_ == other.scale_ && digits_ == other.digits_;
}

std::string Decimal::Text() const {
    if (digits_.empty()) return "0";
    std::string text = negative_ ? "-" : "";
    if (digits_.size() <= scale_) {
        text += "0.";
        text.append(scale_ - digits_.size(), '0');
        return text + digits_;
    }
    const size_t point = digits_.size() - scale_;
    text.append(digits_, 0, point);
    if (scale_ > 0) text += '.' + digits_.substr(point);
    return text;
}

}  // namespace DWFStructure
