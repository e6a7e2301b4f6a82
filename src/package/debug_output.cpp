#include "package/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace DWFReader {
namespace {

bool DebugOutputEnabled() {
    const char* setting = std::getenv("PLINTARY_DEBUG");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
}

}  // namespace

void DebugOutput(const char* text) {
    if (text == nullptr || !DebugOutputEnabled()) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void DebugOutput(const DWFUtil::String& text) { DebugOutput(text.Narrow()); }

}  // namespace DWFReader
