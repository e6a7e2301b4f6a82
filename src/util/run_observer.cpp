/*
 * Picks the observer for the calling thread: an open run's setting decides, even when null, and
 * otherwise the process-wide atomic pointer does.
 */
#include "util/run_observer.h"

#include "util/run_settings.h"

#include <atomic>

namespace DWFUtil {

namespace {

std::atomic<RunObserver*> theObserver{nullptr};

}  // namespace

RunObserver* TheRunObserver() {
    if (const RunSettings* run = ThisThreadsRun()) return run->observer;
    return theObserver.load(std::memory_order_acquire);
}

void SetRunObserver(RunObserver* observer) {
    theObserver.store(observer, std::memory_order_release);
}

}  // namespace DWFUtil
