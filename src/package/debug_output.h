// The reader's diagnostic channel. On Windows the texts go to the system's debugging
// output; elsewhere it is silent unless the environment variable PLINTARY_DEBUG is 1, in
// which case the texts go to standard error as they are (no line feed added).
#pragma once

#include "util/string.h"

namespace DWFReader {

void DebugOutput(const char* text);
void DebugOutput(const DWFUtil::String& text);

}  // namespace DWFReader
