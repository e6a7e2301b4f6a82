#include "automation/wrapper_state.h"

namespace DWFAutomation {

WrapperState& TheWrapperState() {
    // Kept for the life of the process: wrappers may be released during its shutdown.
    static WrapperState* state = new WrapperState();
    return *state;
}

}  // namespace DWFAutomation
