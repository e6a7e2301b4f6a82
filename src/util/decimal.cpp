/*
 * Reads a number digit by digit and then at most one suffix letter, refusing a value above most
 * before it is computed.
 */
#include "util/decimal.h"

namespace DWFUtil {

std::optional<uint64_t> ParseDecimal(std::string_view text, uint64_t most,
                                     std::string_view suffixes) {
    size_t digits = 0;
    uint64_t value = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        const uint64_t digit = static_cast<uint64_t>(text[digits] - '0');
        // Dividing avoids overflow: with most 255 and value 25, digit 5 passes (25 > 25 is false)
        // and digit 6 fails (25 > 24).
        if (digit > most || value > (most - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (digits == 0) return std::nullopt;
    if (digits == text.size()) return value;
    const size_t suffix = suffixes.find(text[digits]);
    if (digits + 1 != text.size() || suffix == std::string_view::npos) return std::nullopt;
    const unsigned shift = 10 * static_cast<unsigned>(suffix + 1);
    // A shift of 64 or more is undefined, so a seventh suffix letter is refused.
    if (shift >= 64 || value > (most >> shift)) return std::nullopt;
    return value << shift;
}

}  // namespace DWFUtil
