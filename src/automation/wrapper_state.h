// The module's run: one per process, shared by every wrapper object and guarded by the
// wrapper lock that each wrapper holds from its creation to its final release, so that
// one wrapper at a time owns it. The JSON service's calls on the open runs take the lock
// too.
#pragma once

#include "automation/engine_run.h"

#include <mutex>

namespace DWFAutomation {

struct WrapperState : EngineRun {
    std::recursive_mutex lock;
};

WrapperState& TheWrapperState();

}  // namespace DWFAutomation
