#include "util/worker_pool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using DWFUtil::TaskGroup;

// A gate that tasks wait at until it is opened.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// The most tasks that ran at once on threads other than the one that made the counter.
class Concurrency {
public:
    void Enter() {
        if (std::this_thread::get_id() == owner_) return;
        const int now = ++inside_;
        int most = most_.load();
        while (now > most && !most_.compare_exchange_weak(most, now)) {}
    }
    void Leave() {
        if (std::this_thread::get_id() != owner_) --inside_;
    }
    int Most() const { return most_.load(); }

private:
    const std::thread::id owner_ = std::this_thread::get_id();
    std::atomic<int> inside_{0};
    std::atomic<int> most_{0};
};

// In a child of fork, which starts from a pool of no workers.
int InChild(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0) _exit(check() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TaskGroup, RunsEveryTaskOnAtMostItsWorkersAndRethrowsTheFirstFailure) {
    for (unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        Concurrency concurrency;
        std::atomic<int> ran{0};
        TaskGroup group(workers);
        for (int i = 0; i < 64; ++i)
            group.Submit([&] {
                concurrency.Enter();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
                concurrency.Leave();
            });
        group.Wait();
        EXPECT_EQ(ran.load(), 64);
        EXPECT_LE(concurrency.Most(), int(workers));

        group.Submit([] { throw std::runtime_error("first"); });
        group.Submit([&] { ++ran; });
        EXPECT_THROW(group.Wait(), std::runtime_error);
        EXPECT_EQ(ran.load(), 65);
        EXPECT_NO_THROW(group.Wait());
    }
}

// The tasks that the waiting thread runs itself count against the group's workers too: a
// group of one runs one task at a time, wherever, and so in the order they were queued.
TEST(TaskGroup, TasksTheWaitingThreadRunsCountAgainstItsWorkers) {
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        std::atomic<int> inside{0}, most{0};
        std::mutex mutex;
        std::vector<int> order;
        TaskGroup group(workers);
        for (int i = 0; i < 64; ++i)
            group.Submit([&, i] {
                const int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {}
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    order.push_back(i);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                --inside;
            });
        while (group.RunOneIfStalled()) {}
        group.Wait();
        EXPECT_LE(most.load(), int(workers));
        ASSERT_EQ(order.size(), 64u);
        if (workers == 1) {
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        }
    }
}

// Every worker of the pool held by tasks that wait for a task queued behind them: the
// thread that waits for that task's group runs it itself.
TEST(TaskGroup, AWaitingThreadRunsItsOwnQueuedTasksWhenEveryWorkerIsBusy) {
    EXPECT_EQ(InChild([] {
                  Gate gate;
                  std::atomic<int> blocked{0};
                  TaskGroup holders(2);
                  for (int i = 0; i < 2; ++i)
                      holders.Submit([&] {
                          ++blocked;
                          gate.Pass();
                      });
                  while (blocked.load() < 2) std::this_thread::yield();
                  // A group with tasks running elsewhere is not stalled: this one waits.
                  holders.Submit([&] { gate.Pass(); });
                  if (holders.RunOneIfStalled()) return false;
                  const std::thread::id here = std::this_thread::get_id();
                  bool stalledRanHere = false;
                  TaskGroup stalled(1);
                  stalled.Submit([&] { stalledRanHere = std::this_thread::get_id() == here; });
                  if (!stalled.RunOneIfStalled() || !stalledRanHere) return false;
                  std::thread::id ranOn;
                  TaskGroup opener(1);
                  opener.Submit([&] {
                      ranOn = std::this_thread::get_id();
                      gate.Open();
                  });
                  opener.Wait();
                  holders.Wait();
                  return ranOn == here && DWFUtil::PoolThreads() == 2;
              }),
              0);
}

TEST(TaskGroup, TasksMayWaitForGroupsOfTheirOwn) {
    std::atomic<int> leaves{0};
    TaskGroup outer(4);
    for (int i = 0; i < 8; ++i)
        outer.Submit([&] {
            TaskGroup inner(4);
            for (int j = 0; j < 8; ++j) inner.Submit([&] { ++leaves; });
            inner.Wait();
        });
    outer.Wait();
    EXPECT_EQ(leaves.load(), 64);
}

// The running task waits for the queued one to be let go, which only dropping it does: the
// group's one worker holds the running one, and nothing else runs the group's tasks.
TEST(TaskGroup, GoingDropsWhatIsQueuedAndWaitsForWhatRuns) {
    Gate gate;
    std::atomic<bool> started{false}, finished{false}, dropped{true};
    {
        TaskGroup group(1);
        group.Submit([&] {
            started = true;
            gate.Pass();
            finished = true;
        });
        const std::shared_ptr<Gate> opensWhenLetGo(&gate, [](Gate* held) { held->Open(); });
        group.Submit([&dropped, opensWhenLetGo] { dropped = false; });
        while (!started.load()) std::this_thread::yield();
    }
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(dropped.load());
}

TEST(WorkerPool, StartsWorkersOnlyAsTasksNeedThemAndRunsShareThem) {
#if defined(__SANITIZE_ADDRESS__)
    // A worker that has only just started may hold the sanitizer's allocator lock as the
    // parent forks, which the child then never gets back (the C library's own allocator
    // takes its locks around a fork; the sanitizer's does not).
    GTEST_SKIP() << "forks a process with threads just started, which the sanitizer's "
                    "allocator does not survive";
#endif
    {
        // Warm the parent's pool, so the child inherits a pool that had workers.
        TaskGroup group(2);
        for (int i = 0; i < 4; ++i) group.Submit([] {});
        group.Wait();
    }
    EXPECT_EQ(InChild([] {
                  if (DWFUtil::PoolThreads() != 0) return false;
                  {
                      TaskGroup none(0);
                      none.Submit([] {});
                      none.Wait();
                  }
                  if (DWFUtil::PoolThreads() != 0) return false;
                  // Two runs at once, each of four workers, share four.
                  std::vector<std::thread> runs;
                  for (int r = 0; r < 2; ++r)
                      runs.emplace_back([] {
                          TaskGroup group(4);
                          for (int i = 0; i < 200; ++i)
                              group.Submit([] {
                                  std::this_thread::sleep_for(std::chrono::microseconds(100));
                              });
                          group.Wait();
                      });
                  for (std::thread& run : runs) run.join();
                  return DWFUtil::PoolThreads() >= 1 && DWFUtil::PoolThreads() <= 4;
              }),
              0);
}

TEST(MakeRangesInOrder, UsesEveryRangeInOrderWithWhatItsMakingLeftForAnyWorkers) {
    struct Case {
        uint64_t count;
        unsigned workers;
        size_t slots;
    };
    for (const Case c : {Case{0, 4, 6}, Case{1, 4, 6}, Case{100, 0, 6}, Case{100, 2, 1},
                         Case{100, 2, 4}, Case{1000, 16, 18}}) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " ranges, " << c.workers << " workers, " << c.slots << " slots");
        std::vector<uint64_t> slots(c.slots, ~uint64_t(0));
        std::vector<uint64_t> used;
        DWFUtil::MakeRangesInOrder(
            c.count, c.workers, c.slots,
            [&](uint64_t range, size_t slot) {
                ASSERT_LT(slot, c.slots);
                slots[slot] = range * range;
            },
            [&](uint64_t range, size_t slot) {
                EXPECT_EQ(slots[slot], range * range);
                used.push_back(range);
            });
        ASSERT_EQ(used.size(), c.count);
        for (uint64_t i = 0; i < c.count; ++i) EXPECT_EQ(used[i], i);
    }
}

TEST(MakeRangesInOrder, AFailureIsThrownInItsRangesTurnAndEndsTheWork) {
    for (unsigned workers : {0u, 3u}) {
        SCOPED_TRACE(workers);
        std::vector<uint64_t> used;
        const auto make = [](uint64_t range, size_t) {
            if (range == 37) throw std::runtime_error("making 37");
        };
        EXPECT_THROW(
            DWFUtil::MakeRangesInOrder(100, workers, 5, make,
                                       [&](uint64_t range, size_t) { used.push_back(range); }),
            std::runtime_error);
        EXPECT_EQ(used.size(), 37u);

        std::atomic<uint64_t> made{0};
        EXPECT_THROW(DWFUtil::MakeRangesInOrder(
                         1000, workers, 5, [&](uint64_t, size_t) { ++made; },
                         [](uint64_t range, size_t) {
                             if (range == 10) throw std::runtime_error("using 10");
                         }),
                     std::runtime_error);
        EXPECT_LE(made.load(), 16u);  // ranges made past the failure: at most the slots
    }
}

}  // namespace
