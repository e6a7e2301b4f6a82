// Work on many inputs with its results taken in order: each input worked on by the
// process's workers a few ahead of the calling thread, which takes the results in the order
// of the inputs, so that what it makes of them is the same for any number of workers.
#pragma once

#include "util/worker_pool.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace PlintaryClient {

// Runs work(i) for each i below count on up to workers threads of the pool (or the calling
// thread), at most two per worker ahead of the calling thread, and hands each result to
// take(i, result) on the calling thread in order of i. work must not throw.
template <class Result>
void InOrder(size_t count, unsigned workers, const std::function<Result(size_t)>& work,
             const std::function<void(size_t, Result&)>& take) {
    std::vector<std::optional<Result>> slots(2 * static_cast<size_t>(workers > 0 ? workers : 1));
    DWFUtil::MakeRangesInOrder(
        count, workers, slots.size(),
        [&](uint64_t i, size_t slot) { slots[slot].emplace(work(static_cast<size_t>(i))); },
        [&](uint64_t i, size_t slot) {
            take(static_cast<size_t>(i), *slots[slot]);
            slots[slot].reset();
        });
}

}  // namespace PlintaryClient
