/*
 * Keeps one state and one stop flag that the thread running the library and the signal watcher
 * share. The run's constructor and destructor change the state under the mutex; the watcher raises
 * the flag, then sleeps on the condition variable until the state changes or its wait runs out.
 */
#include "run_stop.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace PlintaryCli {

namespace {

// How long the watcher waits for a run to take its stop.
constexpr std::chrono::seconds kStopWait(2);

enum class State { None, Running, Completed, Failed };

struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    State state = State::None;
    std::atomic<bool> stop{false};
};

Shared& TheRun() {
    // Never destroyed: the watcher may need it while the process exits.
    static Shared* shared = new Shared();
    return *shared;
}

}  // namespace

LibraryRun::LibraryRun() : uncaught_(std::uncaught_exceptions()) {
    const std::lock_guard<std::mutex> lock(TheRun().mutex);
    TheRun().state = State::Running;
}

LibraryRun::~LibraryRun() {
    Shared& run = TheRun();
    // A count above the one taken at construction means that unwinding destroys this object; an
    // exception already in flight when the run began does not count.
    const bool failed = std::uncaught_exceptions() > uncaught_;
    {
        const std::lock_guard<std::mutex> lock(run.mutex);
        run.state = failed ? State::Failed : State::Completed;
    }
    run.ended.notify_all();
    if (failed && run.stop.load())
        for (;;) pause();
}

bool LibraryRun::GoOn() { return !TheRun().stop.load(); }

bool StopLibraryRun() {
    Shared& run = TheRun();
    std::unique_lock<std::mutex> lock(run.mutex);
    if (run.state != State::Running) return false;
    run.stop.store(true);
    run.ended.wait_for(lock, kStopWait, [&] { return run.state != State::Running; });
    if (run.state != State::Completed) return false;
    // Lowered again, or the next run would be told to stop at its first callback.
    run.stop.store(false);
    return true;
}

}  // namespace PlintaryCli
