#include "util/ordered_ranges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using DWFUtil::MakeInOrder;

// What a run of MakeInOrder did: the ranges taken in their order, and any broken promise
// of a make (a text that did not start empty, a range made before its slot was free).
struct Ranges {
    std::vector<uint64_t> taken;
    std::atomic<uint64_t> made{0};
    std::atomic<uint64_t> takenCount{0};
    std::atomic<bool> textNotEmpty{false};
    std::atomic<bool> tooFarAhead{false};

    void Make(uint64_t range, std::string& text, unsigned workers) {
        if (!text.empty()) textNotEmpty = true;
        if (range >= takenCount + workers + 2) tooFarAhead = true;
        text = "range " + std::to_string(range);
        ++made;
    }
    bool Take(uint64_t range, const std::string& text) {
        EXPECT_EQ(text, "range " + std::to_string(range));
        taken.push_back(range);
        ++takenCount;
        return true;
    }
};

std::vector<uint64_t> ZeroTo(uint64_t end) {
    std::vector<uint64_t> ranges;
    for (uint64_t range = 0; range < end; ++range) ranges.push_back(range);
    return ranges;
}

}  // namespace

// Every range is made once and taken in order, with no more than workers + 2 texts ahead
// of the one taken; the texts' space is reused, so each make starts from an empty text.
TEST(OrderedRanges, TakesEveryRangeInOrder) {
    for (const uint64_t count : {0u, 1u, 7u, 300u}) {
        for (const unsigned workers : {0u, 1u, 3u, 16u}) {
            Ranges run;
            MakeInOrder(
                count, workers,
                [&](uint64_t range, std::string& text) { run.Make(range, text, workers); },
                [&](uint64_t range, std::string& text) { return run.Take(range, text); });
            EXPECT_EQ(run.taken, ZeroTo(count)) << count << " ranges, " << workers << " workers";
            EXPECT_EQ(run.made, count);
            EXPECT_FALSE(run.textNotEmpty);
            EXPECT_FALSE(run.tooFarAhead);
        }
    }
}

// A take that answers false ends the work: nothing more is taken, and at most the texts
// in flight were made past it.
TEST(OrderedRanges, ATakeCanStopTheWork) {
    for (const unsigned workers : {0u, 2u, 8u}) {
        Ranges run;
        MakeInOrder(
            1000, workers,
            [&](uint64_t range, std::string& text) { run.Make(range, text, workers); },
            [&](uint64_t range, std::string& text) { return run.Take(range, text) && range < 4; });
        EXPECT_EQ(run.taken, ZeroTo(5)) << workers << " workers";
        EXPECT_LE(run.made, 5u + workers + 2);
    }
}

// A failed make is thrown on the calling thread in its turn: the ranges before it are
// taken, none after it.
TEST(OrderedRanges, AFailedMakeIsThrownInItsTurn) {
    for (const unsigned workers : {0u, 1u, 4u}) {
        for (const uint64_t failing : {0u, 9u}) {
            Ranges run;
            try {
                MakeInOrder(
                    40, workers,
                    [&](uint64_t range, std::string& text) {
                        if (range == failing)
                            throw std::runtime_error("range " + std::to_string(range));
                        run.Make(range, text, workers);
                    },
                    [&](uint64_t range, std::string& text) { return run.Take(range, text); });
                ADD_FAILURE() << "no failure, " << workers << " workers";
            } catch (const std::runtime_error& failure) {
                EXPECT_EQ(failure.what(), "range " + std::to_string(failing));
            }
            EXPECT_EQ(run.taken, ZeroTo(failing)) << workers << " workers";
        }
    }
}
