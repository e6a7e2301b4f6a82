#include "util/ordered_ranges.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace DWFUtil {

namespace {

using Make = std::function<void(uint64_t, std::string&)>;
using Take = std::function<bool(uint64_t, std::string&)>;

// Range r is made into slot r % slots, which is free again once range r - slots was taken.
// The calling thread makes a range itself when its turn comes before any worker took it.
class OrderedRanges {
public:
    OrderedRanges(uint64_t count, unsigned workers, const Make& make)
        : count_(count), make_(make), slots_(size_t(workers) + 2) {
        try {
            for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
        } catch (...) {
            // The threads started do the work alone.
        }
    }
    ~OrderedRanges() { Stop(); }
    OrderedRanges(const OrderedRanges&) = delete;
    OrderedRanges& operator=(const OrderedRanges&) = delete;

    bool HasWorkers() const { return !threads_.empty(); }

    void HandOn(const Take& take) {
        for (uint64_t range = 0; range < count_; ++range) {
            Slot& slot = slots_[range % slots_.size()];
            if (ClaimedHere(range)) MakeInto(slot, range);
            if (slot.failure) std::rethrow_exception(slot.failure);
            const bool goOn = take(range, slot.text);
            slot.text.clear();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot.done = false;
                ++taken_;
            }
            freed_.notify_one();
            if (!goOn) return;
        }
    }

private:
    struct Slot {
        std::string text;
        std::exception_ptr failure;
        bool done = false;  // guarded by mutex_
    };

    // Claims the range for the calling thread when no worker has taken it yet (all busy,
    // or not yet running on a crowded machine), else waits for its worker.
    bool ClaimedHere(uint64_t range) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (next_ == range) {
            ++next_;
            return true;
        }
        done_.wait(lock, [&] { return slots_[range % slots_.size()].done; });
        return false;
    }

    void MakeInto(Slot& slot, uint64_t range) {
        try {
            make_(range, slot.text);
        } catch (...) {
            slot.failure = std::current_exception();
        }
    }

    void Work() {
        for (;;) {
            uint64_t range = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                freed_.wait(lock, [&] {
                    return stop_ || next_ >= count_ || next_ < taken_ + slots_.size();
                });
                if (stop_ || next_ >= count_) return;
                range = next_++;
            }
            Slot& slot = slots_[range % slots_.size()];
            MakeInto(slot, range);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot.done = true;
            }
            done_.notify_one();
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        freed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

    const uint64_t count_;
    const Make& make_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable done_;   // a range made
    std::condition_variable freed_;  // a slot free again, or stop
    uint64_t next_ = 0;              // the next range for a worker
    uint64_t taken_ = 0;             // ranges handed on
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

void MakeEachBeforeItsTake(uint64_t count, const Make& make, const Take& take) {
    std::string text;
    for (uint64_t range = 0; range < count; ++range) {
        text.clear();
        make(range, text);
        if (!take(range, text)) return;
    }
}

}  // namespace

void MakeInOrder(uint64_t count, unsigned workers, const Make& make, const Take& take) {
    if (workers > 0 && count > 0) {
        OrderedRanges ranges(count, workers, make);
        if (ranges.HasWorkers()) {
            ranges.HandOn(take);
            return;
        }
    }
    MakeEachBeforeItsTake(count, make, take);
}

}  // namespace DWFUtil
