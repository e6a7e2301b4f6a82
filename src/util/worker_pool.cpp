#include "util/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

namespace DWFUtil {

// Guarded by the pool's mutex, which every group shares.
struct TaskGroup::State {
    unsigned workers = 0;
    std::deque<std::function<void()>> queued;
    unsigned turns = 0;    // the group's places in the pool's queue of turns, or on a worker
    unsigned running = 0;  // tasks begun and not finished, wherever they run
    bool closed = false;   // the group is going: tasks submitted now are dropped
    std::condition_variable finished;
    std::exception_ptr failure;
};

namespace {

using Group = std::shared_ptr<TaskGroup::State>;
using Lock = std::unique_lock<std::mutex>;

class Pool {
public:
    static Pool& Shared();
    static void StopAtExit();

    std::mutex mutex;

    // With the mutex held.
    void Want(unsigned workers) { most_ = std::max(most_, workers); }
    void Queue(const Group& group);
    unsigned Alive() const { return alive_; }

private:
    static void RegisterForkHandlers();
    void Work();
    void StartWorker();
    void Stop();

    std::condition_variable work_;
    std::deque<Group> turns_;
    std::vector<std::thread> threads_;
    unsigned idle_ = 0;
    unsigned alive_ = 0;
    unsigned most_ = 0;
    bool stopping_ = false;
};

std::atomic<Pool*> thePool{nullptr};
std::once_flag poolMade;

// The oldest queued task of the group, run with the mutex released; the lock is held again
// when it returns.
void RunQueued(TaskGroup::State& group, Lock& lock) {
    std::function<void()> task = std::move(group.queued.front());
    group.queued.pop_front();
    ++group.running;
    lock.unlock();
    std::exception_ptr failure;
    try {
        task();
    } catch (...) {
        failure = std::current_exception();
    }
    task = nullptr;
    lock.lock();
    if (failure && !group.failure) group.failure = failure;
    --group.running;
    group.finished.notify_all();
}

Pool& Pool::Shared() {
    std::call_once(poolMade, [] {
        thePool.store(new Pool);
        RegisterForkHandlers();
    });
    return *thePool.load();
}

// The pool itself is never destroyed: a run still going on another thread at exit keeps
// its groups, whose waiting threads then run their tasks themselves.
void Pool::StopAtExit() {
    Pool* pool = thePool.load();
    if (pool != nullptr) pool->Stop();
}

void Pool::Queue(const Group& group) {
    if (stopping_ || group->turns >= group->workers) return;
    ++group->turns;
    turns_.push_back(group);
    if (turns_.size() > idle_ && alive_ < most_) StartWorker();
    work_.notify_one();
}

// Each turn runs one task of its group, then goes to the back of the queue while the
// group has more, so that groups share the workers.
void Pool::Work() {
    Lock lock(mutex);
    for (;;) {
        ++idle_;
        work_.wait(lock, [&] { return stopping_ || !turns_.empty(); });
        --idle_;
        if (stopping_) break;
        Group group = std::move(turns_.front());
        turns_.pop_front();
        // A group whose waiting thread runs one of its tasks has its workers' worth running
        // already: the turn goes, and that thread gives it back when its task is done.
        const bool full = group->running >= group->workers;
        if (!group->queued.empty() && !full) RunQueued(*group, lock);
        if (!group->queued.empty() && !stopping_ && !full) turns_.push_back(std::move(group));
        else --group->turns;
    }
    --alive_;
}

// Workers take no asynchronous signals, whatever the mask of the thread that needed them:
// a host's signal thread (the command line's) must get them all.
void Pool::StartWorker() {
#if defined(_WIN32)
    // A worker runs the module's code until the process ends, so the module stays loaded.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&thePool), &module);
#else
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
#endif
    // Without a new worker the waiting threads run the tasks; the next task tries again.
    try {
        threads_.emplace_back([this] { Work(); });
        ++alive_;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {}
#if !defined(_WIN32)
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
}

// On Windows the static destructors of the module run under the loader lock, after the
// system has ended every other thread at exit: the workers are neither woken nor joined.
void Pool::Stop() {
#if !defined(_WIN32)
    std::vector<std::thread> threads;
    {
        Lock lock(mutex);
        stopping_ = true;
        threads.swap(threads_);
    }
    work_.notify_all();
    for (std::thread& thread : threads) thread.join();
#endif
}

// A child of fork has only the thread that forked: it gets a pool of its own, with no
// workers, and the parent's, whose mutex was held over the fork, is left alone.
void Pool::RegisterForkHandlers() {
#if !defined(_WIN32)
    pthread_atfork([] { thePool.load()->mutex.lock(); }, [] { thePool.load()->mutex.unlock(); },
                   [] { thePool.store(new Pool); });
#endif
}

struct StopWorkersAtExit {
    ~StopWorkersAtExit() { Pool::StopAtExit(); }
} stopWorkersAtExit;

}  // namespace

TaskGroup::TaskGroup(unsigned workers) : state_(std::make_shared<State>()) {
    state_->workers = workers;
    Pool& pool = Pool::Shared();
    Lock lock(pool.mutex);
    pool.Want(state_->workers);
}

TaskGroup::~TaskGroup() {
    Pool& pool = Pool::Shared();
    std::deque<std::function<void()>> dropped;
    Lock lock(pool.mutex);
    state_->closed = true;
    dropped.swap(state_->queued);
    lock.unlock();
    dropped.clear();  // what the tasks hold may be what a running one waits for
    lock.lock();
    state_->finished.wait(lock, [&] { return state_->running == 0; });
}

void TaskGroup::Submit(std::function<void()> task) {
    Pool& pool = Pool::Shared();
    Lock lock(pool.mutex);
    if (state_->closed) return;
    state_->queued.push_back(std::move(task));
    pool.Queue(state_);
}

// A task run on the waiting thread, after which the group's turns that the workers gave up
// meanwhile are queued again.
void TaskGroup::RunHere(void* held) {
    Lock& lock = *static_cast<Lock*>(held);
    RunQueued(*state_, lock);
    if (!state_->queued.empty()) Pool::Shared().Queue(state_);
}

bool TaskGroup::RunOneIfStalled() {
    Lock lock(Pool::Shared().mutex);
    if (state_->queued.empty() || state_->running > 0) return false;
    RunHere(&lock);
    return true;
}

void TaskGroup::Wait() {
    Lock lock(Pool::Shared().mutex);
    for (;;) {
        const bool room = state_->running < std::max(1u, state_->workers);
        if (!state_->queued.empty() && room) RunHere(&lock);
        else if (state_->running > 0) state_->finished.wait(lock);
        else break;
    }
    if (state_->failure) std::rethrow_exception(std::exchange(state_->failure, nullptr));
}

unsigned PoolThreads() {
    Pool& pool = Pool::Shared();
    Lock lock(pool.mutex);
    return pool.Alive();
}

namespace {

// The slots of MakeRangesInOrder: which hold a made range, and what its making threw.
class MadeSlots {
public:
    explicit MadeSlots(size_t slots) : made_(slots, false), failures_(slots) {}

    void Made(size_t slot, std::exception_ptr failure) {
        std::lock_guard<std::mutex> lock(mutex_);
        made_[slot] = true;
        failures_[slot] = std::move(failure);
        changed_.notify_all();
    }
    // Waits for the slot, running the group's queued ranges here meanwhile; frees it.
    void Await(size_t slot, TaskGroup& group) {
        while (!IsMade(slot) && group.RunOneIfStalled()) {}
        Lock lock(mutex_);
        changed_.wait(lock, [&] { return bool(made_[slot]); });
        made_[slot] = false;
        if (failures_[slot]) std::rethrow_exception(std::exchange(failures_[slot], nullptr));
    }

private:
    bool IsMade(size_t slot) {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_[slot];
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> made_;
    std::vector<std::exception_ptr> failures_;
};

}  // namespace

void MakeRangesInOrder(uint64_t count, unsigned workers, size_t slots, const RangeStep& make,
                       const RangeStep& use) {
    if (workers == 0 || slots <= 1) {
        for (uint64_t range = 0; range < count; ++range) {
            make(range, 0);
            use(range, 0);
        }
        return;
    }
    MadeSlots made(slots);
    TaskGroup group(workers);
    uint64_t submitted = 0;
    for (uint64_t range = 0; range < count; ++range) {
        for (; submitted < count && submitted < range + slots; ++submitted) {
            const size_t slot = static_cast<size_t>(submitted % slots);
            group.Submit([&make, &made, range = submitted, slot] {
                std::exception_ptr failure;
                try {
                    make(range, slot);
                } catch (...) {
                    failure = std::current_exception();
                }
                made.Made(slot, std::move(failure));
            });
        }
        const size_t slot = static_cast<size_t>(range % slots);
        made.Await(slot, group);
        use(range, slot);
    }
}

}  // namespace DWFUtil
