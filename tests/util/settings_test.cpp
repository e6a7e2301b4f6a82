/*
 * Checks how sizes and thread counts are read from environment variables, how a host's default for
 * a thread nests, and how the core count follows the CPU affinity. The tests change state that
 * outlives a single call, namely the environment, the thread's default and its affinity mask. Each
 * therefore puts it back, by unsetting the variable or by letting a scoped object go, before the
 * next test reads it.
 */
#include "util/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

TEST(SizeSetting, ReadsBytesWithBinaryMultiplesAndFallsBackOnAnythingElse) {
    // No row expects 77 as a real size, so a result of 77 means the text was refused, while "0" is
    // a valid size of 0.
    constexpr uint64_t kFallback = 77;
    // Accepted text is digits with at most one capital K, M, G or T after them. 16777216T is 2^24
    // times 2^40, which is 2^64, one more than a uint64_t can hold.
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
    EXPECT_EQ(DWFUtil::SizeSetting("PLINTARY_TEST_SIZE", kFallback), kFallback);
}

TEST(ThreadsSetting, ReadsACountUpToTheMostAndZeroForAnythingElse) {
    // Too large a count is cut to the most, even one that overflows 64 bits, while malformed text
    // gives 0. "032" is read as decimal 32, not as octal 26.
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
    unsetenv(DWFUtil::kThreadsVariable);
}

TEST(ThreadsSetting, AHostsDefaultHoldsOnItsThreadWhileTheVariableIsUnset) {
    unsetenv(DWFUtil::kThreadsVariable);
    {
        const DWFUtil::ThreadsDefault outer(6);
        EXPECT_EQ(DWFUtil::ThreadsSetting(), 6u);
        {
            // The inner default is cut to the most, and its end brings back the outer 6 instead of
            // clearing it.
            const DWFUtil::ThreadsDefault inner(99);
            EXPECT_EQ(DWFUtil::ThreadsSetting(), DWFUtil::kMaxThreads);
        }
        EXPECT_EQ(DWFUtil::ThreadsSetting(), 6u);
        // Starts at 1 so that the 0 below must come from the thread; the join makes the read safe
        // to order after its write.
        unsigned elsewhere = 1;
        std::thread([&] { elsewhere = DWFUtil::ThreadsSetting(); }).join();
        EXPECT_EQ(elsewhere, 0u);  // another thread, such as a COM client's, keeps 0
        // A variable that is set wins over the default of 6 even when its text is empty or
        // malformed: the answer is then 0, not 6.
        for (const auto& [text, threads] :
             {std::pair{"2", 2u}, std::pair{"0", 0u}, std::pair{"", 0u}, std::pair{"x", 0u}}) {
            setenv(DWFUtil::kThreadsVariable, text, 1);
            EXPECT_EQ(DWFUtil::ThreadsSetting(), threads) << '"' << text << '"';
        }
        unsetenv(DWFUtil::kThreadsVariable);
    }
    EXPECT_EQ(DWFUtil::ThreadsSetting(), 0u);
}

#if defined(__linux__)
// The calling thread's mask narrowed to the given count of its CPUs while it lives.
class NarrowedAffinity {
public:
    explicit NarrowedAffinity(int count) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
            // Only CPUs of the saved mask are kept, lowest number first. With CPUs 2, 5 and 7
            // allowed and a count of 2, the mask becomes 2 and 5.
            if (!CPU_ISSET(cpu, &saved_)) continue;
            CPU_SET(cpu, &narrowed);
            ++kept;
        }
        // The system can refuse a mask, so the outcome is kept for the test to assert before it
        // trusts the core count.
        applied_ = sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
    }
    ~NarrowedAffinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
    bool Applied() const { return applied_; }
    // A copy would put the saved mask back when it died, while the original was still meant to
    // narrow it.
    NarrowedAffinity(const NarrowedAffinity&) = delete;
    NarrowedAffinity& operator=(const NarrowedAffinity&) = delete;

private:
    cpu_set_t saved_;
    bool applied_ = false;
};

TEST(AvailableCores, FollowsTheAffinityMaskAndTheHostCountStopsAtTheMost) {
    const unsigned all = DWFUtil::AvailableCores();
    ASSERT_GE(all, 1u);
    EXPECT_EQ(DWFUtil::HostThreads(), std::min(all, DWFUtil::kMostHostThreads));
    for (const int count : {1, 2}) {
        // A machine with one usable CPU cannot be narrowed to two, so that case is passed over.
        if (static_cast<unsigned>(count) > all) continue;
        SCOPED_TRACE(count);
        const NarrowedAffinity narrowed(count);
        ASSERT_TRUE(narrowed.Applied());
        EXPECT_EQ(DWFUtil::AvailableCores(), static_cast<unsigned>(count));
        EXPECT_EQ(DWFUtil::HostThreads(), static_cast<unsigned>(count));
    }
    // The last narrowed mask went with its loop pass, so the full count must be back.
    EXPECT_EQ(DWFUtil::AvailableCores(), all);
}
#endif

}  // namespace
