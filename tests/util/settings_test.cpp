/*
 * Checks how settings are read from environment variables, with a table of texts and results for
 * sizes and another for the thread count. Both readers take the whole text or reject it, so stray
 * spaces, signs or letters give the fallback or zero.
 */
#include "util/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SizeSetting, ReadsBytesWithBinaryMultiplesAndFallsBackOnAnythingElse) {
    constexpr uint64_t kFallback = 77;
    // The suffixes K, M, G and T, in upper case only, multiply by 2 to the power 10, 20, 30 and
    // 40. So 16777216T is 2^24 times 2^40, or 2^64, one more than the largest result.
    const struct {
        const char* text;
        uint64_t size;
    } cases[] = {
        {"12", 12},
        {"0", 0},
        {"512M", uint64_t(512) << 20},
        {"16G", uint64_t(16) << 30},
        {"1T", uint64_t(1) << 40},
        {"3K", 3072},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", kFallback},  // too large
        {"16777216T", kFallback},             // too large once multiplied
        {"", kFallback},
        {"-1", kFallback},
        {" 12", kFallback},
        {"12 ", kFallback},
        {"12k", kFallback},
        {"12KB", kFallback},
        {"G", kFallback},
    };
    for (const auto& c : cases) {
        setenv("PLINTARY_TEST_SIZE", c.text, 1);
        EXPECT_EQ(DWFUtil::SizeSetting("PLINTARY_TEST_SIZE", kFallback), c.size)
            << '"' << c.text << '"';
    }
    unsetenv("PLINTARY_TEST_SIZE");
    // An unset variable gives the fallback, just as malformed text does.
    EXPECT_EQ(DWFUtil::SizeSetting("PLINTARY_TEST_SIZE", kFallback), kFallback);
}

TEST(ThreadsSetting, ReadsACountUpToTheMostAndZeroForAnythingElse) {
    // Numbers that are too big are capped at the maximum, even one too long for 64 bits, while
    // malformed text gives 0. Leading zeros do not mean octal: 032 is 32, not 26.
    const struct {
        const char* text;  // null: unset
        unsigned threads;
    } cases[] = {
        {nullptr, 0},
        {"1", 1},
        {"16", 16},
        {"032", 32},
        {"33", DWFUtil::kMaxThreads},
        {"99999999999999999999", DWFUtil::kMaxThreads},
        {"0", 0},
        {"", 0},
        {"-2", 0},
        {"4x", 0},
        {" 4", 0},
        {"four", 0},
    };
    for (const auto& c : cases) {
        if (c.text != nullptr) {
            setenv(DWFUtil::kThreadsVariable, c.text, 1);
        } else {
            unsetenv(DWFUtil::kThreadsVariable);
        }
        EXPECT_EQ(DWFUtil::ThreadsSetting(), c.threads) << (c.text ? c.text : "unset");
    }
    // The environment belongs to the whole process, so the variable is cleared for later tests.
    unsetenv(DWFUtil::kThreadsVariable);
}

}  // namespace
