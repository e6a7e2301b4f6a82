/*
 * Keeps a per-thread pointer to the innermost open settings; each scope restores the pointer it
 * found, so scopes must end in reverse order.
 */
#include "util/run_settings.h"

#include <utility>

namespace DWFUtil {

namespace {

thread_local const RunSettings* thisThreadsRun = nullptr;

}  // namespace

const RunSettings* ThisThreadsRun() { return thisThreadsRun; }

ScopedRunSettings::ScopedRunSettings(RunSettings settings)
    : settings_(std::move(settings)), previous_(thisThreadsRun) {
    thisThreadsRun = &settings_;
}

ScopedRunSettings::~ScopedRunSettings() { thisThreadsRun = previous_; }

}  // namespace DWFUtil
