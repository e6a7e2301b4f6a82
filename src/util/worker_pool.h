// The process's one pool of worker threads, which every piece of parallel work of every run
// shares: the blocks of a deflate, the ranges of a document written in parallel, a
// reader's read-ahead, the packages of a catalogue run.
//
// Work is handed to the pool as a TaskGroup: tasks queued in order, run by at most the
// group's count of workers at once, the groups that have tasks queued taking turns. The
// pool starts its threads lazily, one when a task is queued and no worker is idle, up to
// the largest count a live or earlier group asked for: two runs of four threads share four
// workers. Workers sleep while no group has tasks, and end when the process exits; in the
// Windows module the system ends them, since a thread may not be joined while the loader
// holds its lock.
//
// Nothing waits on a worker that may never come: whoever waits for a group's task runs it
// on its own thread when no worker has begun it (RunOneIfStalled, Wait), so a group
// finishes even when every worker is busy with other groups, or none can be started. A
// task may itself make a group and wait for it. After fork the child's pool has no workers
// and starts new ones as its groups need them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace DWFUtil {

class TaskGroup {
public:
    // workers of 0 starts none: each task runs on the thread that waits for the group.
    explicit TaskGroup(unsigned workers);
    // Drops the tasks no one has begun and waits for those that are running; what these
    // submit meanwhile is dropped too.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Queues task. May throw std::bad_alloc. What the task throws is kept, the first of it,
    // for Wait.
    void Submit(std::function<void()> task);
    // Runs the oldest queued task of the group on the calling thread when none of its tasks
    // is running, that is, when the group waits for a worker; false when it runs none. Tasks
    // begin in the order they were queued, so a thread waiting for one task calls this
    // until the task is done or it returns false, and then may wait for the task to finish:
    // it is running. Waiting threads stay on their own work while the workers keep up.
    bool RunOneIfStalled();
    // Returns once every task submitted has finished, having run those still queued on the
    // calling thread; then rethrows what a task threw, if one did.
    void Wait();

    struct State;

private:
    // Runs the oldest queued task on the calling thread; held is the pool's lock, held.
    void RunHere(void* held);

    std::shared_ptr<State> state_;
};

// The pool's threads that are alive now.
unsigned PoolThreads();

// Ranges 0 to count - 1 made side by side and used in order: make(range, slot) fills slot
// slot (below slots) for the range, on one of up to workers threads of the pool or on the
// calling thread; use(range, slot) then takes it, on the calling thread, in the order of
// the ranges, after which the slot is free for another range. At most slots ranges are in
// flight. What make throws for a range is thrown in its place, when its turn to be used
// comes; what use throws ends the work. workers of 0, or slots of 1, makes and uses each
// range in turn on the calling thread.
using RangeStep = std::function<void(uint64_t range, size_t slot)>;
void MakeRangesInOrder(uint64_t count, unsigned workers, size_t slots, const RangeStep& make,
                       const RangeStep& use);

}  // namespace DWFUtil
