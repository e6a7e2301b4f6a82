/*
 * Checks ParseDecimal against a table of texts, each with an upper limit, a set of allowed
 * suffixes and the value or refusal expected. One loop runs every row, so a new case needs only a
 * new row. The rows cluster at the edges: the limit itself and one past it, overflow of 64 bits,
 * and characters before, after or in place of the digits.
 */
#include "util/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

TEST(ParseDecimal, TakesDigitsAndOneSuffixOfTheGivenOnesUpToTheMost) {
    // An empty optional stands for a refusal, so one comparison covers both outcomes and a refusal
    // cannot be confused with the value 0.
    constexpr std::optional<uint64_t> kRefused;
    const struct {
        std::string_view text;
        // The limit applies to the value after the suffix is multiplied in: at most 2048, "2K" is
        // taken and "3K" is refused. The product must not wrap either, as 17179869184G is exactly
        // 2^64.
        uint64_t most;
        // Each place is worth another factor of 1024: with "KMG", K is 2^10, M is 2^20 and G is
        // 2^30. A letter outside the set is refused, as "1T" is here without a T, and so is one in
        // the wrong case.
        std::string_view suffixes;
        std::optional<uint64_t> value;
    } cases[] = {
        // Counts: digits alone.
        {"0", INT64_MAX, "", 0},
        {"007", INT64_MAX, "", 7},
        {"9223372036854775807", INT64_MAX, "", INT64_MAX},
        {"9223372036854775808", INT64_MAX, "", kRefused},
        {"99999999999999999999999", INT64_MAX, "", kRefused},
        {"32", 32, "", 32},
        {"33", 32, "", kRefused},
        {"9", 5, "", kRefused},
        {"", INT64_MAX, "", kRefused},
        {"-1", INT64_MAX, "", kRefused},
        {"+1", INT64_MAX, "", kRefused},
        {" 1", INT64_MAX, "", kRefused},
        {"1 ", INT64_MAX, "", kRefused},
        {"1.5", INT64_MAX, "", kRefused},
        {"4K", INT64_MAX, "", kRefused},
        // Sizes: the suffix's place among the suffixes gives its multiple.
        {"3K", UINT64_MAX, "KMG", 3072},
        {"512M", UINT64_MAX, "KMG", uint64_t(512) << 20},
        {"16G", UINT64_MAX, "KMG", uint64_t(16) << 30},
        {"1T", UINT64_MAX, "KMGT", uint64_t(1) << 40},
        {"1T", UINT64_MAX, "KMG", kRefused},
        {"0G", UINT64_MAX, "KMG", 0},
        {"18446744073709551615", UINT64_MAX, "KMG", UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, "KMG", kRefused},
        {"17179869183G", UINT64_MAX, "KMG", uint64_t(17179869183) << 30},
        {"17179869184G", UINT64_MAX, "KMG", kRefused},
        {"16777216T", UINT64_MAX, "KMGT", kRefused},
        {"2K", 2048, "KMG", 2048},
        {"3K", 2048, "KMG", kRefused},
        {"12k", UINT64_MAX, "KMG", kRefused},
        {"12KB", UINT64_MAX, "KMG", kRefused},
        {"12KK", UINT64_MAX, "KMG", kRefused},
        {"K", UINT64_MAX, "KMG", kRefused},
        {"4Q", UINT64_MAX, "KMG", kRefused},
        {std::string_view("1\0K", 3), UINT64_MAX, "KMG", kRefused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DWFUtil::ParseDecimal(c.text, c.most, c.suffixes), c.value)
            << '"' << c.text << "\" at most " << c.most << " with \"" << c.suffixes << '"';
    }
}

}  // namespace
