#include "util/ordered_ranges.h"

#include "util/worker_pool.h"

#include <vector>

namespace DWFUtil {

namespace {

// Thrown by a take that stops the work, to end the pool's run of the ranges there.
struct Stopped {};

}  // namespace

void MakeInOrder(uint64_t count, unsigned workers,
                 const std::function<void(uint64_t range, std::string& text)>& make,
                 const std::function<bool(uint64_t range, std::string& text)>& take) {
    std::vector<std::string> texts(size_t(workers) + 2);
    try {
        MakeRangesInOrder(
            count, workers, texts.size(),
            [&](uint64_t range, size_t slot) {
                texts[slot].clear();
                make(range, texts[slot]);
            },
            [&](uint64_t range, size_t slot) {
                if (!take(range, texts[slot])) throw Stopped();
            });
    } catch (const Stopped&) {
        // The ranges still being made are finished and dropped by the pool's run.
    }
}

}  // namespace DWFUtil
