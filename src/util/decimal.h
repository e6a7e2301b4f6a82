// Counts and sizes written in decimal, as settings and options take them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace DWFUtil {

// The number the text writes: one or more decimal digits, then, where suffixes are given,
// optionally one of their letters for a binary multiple, the first letter 2^10, the second
// 2^20 and so on (with "KMG": 512K, 4M, 1G). Nothing for any other text (a sign, a space,
// a letter in another case, a suffix alone) or for a number above most.
std::optional<uint64_t> ParseDecimal(std::string_view text, uint64_t most,
                                     std::string_view suffixes = {});

}  // namespace DWFUtil
