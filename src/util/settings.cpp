/*
 * Turns environment variables and the processor count into sizes and thread counts. For threads,
 * the open run's own number comes first, then the variable, then a per-thread default that a
 * ThreadsDefault object installs and puts back when it ends.
 */
#include "util/settings.h"

#include "util/decimal.h"
#include "util/run_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace DWFUtil {

namespace {

thread_local unsigned threadsDefault = 0;

}  // namespace

uint64_t SizeSetting(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) return fallback;
    return ParseDecimal(text, UINT64_MAX, "KMGT").value_or(fallback);
}

unsigned ThreadsSetting() {
    const RunSettings* run = ThisThreadsRun();
    if (run != nullptr && run->threads >= 0) return std::min(unsigned(run->threads), kMaxThreads);
    const char* text = std::getenv(kThreadsVariable);
    if (text == nullptr) return threadsDefault;
    // Set but empty differs from unset: it answers 0 and passes over the thread's default.
    if (*text == '\0') return 0;
    unsigned count = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        // Clamping at every digit keeps the product small, so a long number cannot overflow: "100"
        // goes 1, 10, 33 and is returned as 32.
        count = std::min(kMaxThreads + 1, count * 10 + unsigned(*p - '0'));
    }
    return std::min(count, kMaxThreads);
}

unsigned AvailableCores() {
#if defined(__linux__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    // hardware_concurrency may answer 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned HostThreads() { return std::min(AvailableCores(), kMostHostThreads); }

ThreadsDefault::ThreadsDefault(unsigned count) : previous_(threadsDefault) {
    threadsDefault = std::min(count, kMaxThreads);
}

ThreadsDefault::~ThreadsDefault() { threadsDefault = previous_; }

}  // namespace DWFUtil
