// Work on many inputs with its results taken in order: each input worked on by workers a
// few ahead of the calling thread, which takes the results in the order of the inputs, so
// that what it makes of them is the same for any number of workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace PlintaryClient {

// Runs work(i) for each i below count on the workers, at most two per worker ahead of the
// calling thread, and hands each result to take(i, result) on the calling thread in order
// of i. work must not throw.
template <class Result>
void InOrder(size_t count, unsigned workers, const std::function<Result(size_t)>& work,
             const std::function<void(size_t, Result&)>& take) {
    std::vector<std::optional<Result>> done(count);
    std::mutex mutex;
    std::condition_variable changed;
    const size_t window = 2 * static_cast<size_t>(workers);
    size_t next = 0, taken = 0;
    const auto run = [&] {
        for (;;) {
            size_t index;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return next >= count || next < taken + window; });
                if (next >= count) return;
                index = next++;
            }
            Result result = work(index);
            std::lock_guard<std::mutex> lock(mutex);
            done[index].emplace(std::move(result));
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers && i < count; ++i) threads.emplace_back(run);
    try {
        for (; taken < count;) {
            std::optional<Result> result;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return done[taken].has_value(); });
                result.swap(done[taken]);
            }
            take(taken, *result);
            std::lock_guard<std::mutex> lock(mutex);
            ++taken;
            changed.notify_all();
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            next = count;
            changed.notify_all();
        }
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace PlintaryClient
