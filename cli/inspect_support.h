// What the commands built on the inspect layer (validate, diff, table) share: the layer's
// failures as the command line reports the component's.
#pragma once

#include "commands.h"

#include <functional>

namespace PlintaryCli {

// Runs the operation, turning a result code into the ComFailure the component would
// report, a package of another product into InitParser's failure, and a JSON document
// that is no EDM data into a UsageError; a file that cannot be read stays a failure of the
// run (std::runtime_error).
void Inspecting(const std::function<void()>& operation);

}  // namespace PlintaryCli
