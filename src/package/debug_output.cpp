#include "package/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace DWFReader {

#if !defined(_WIN32)
namespace {

bool DebugOutputEnabled() {
    const char* setting = std::getenv("PLINTARY_DEBUG");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
}

}  // namespace
#endif

#if defined(_WIN32)
// On Windows the line goes to the system's debugging output, where a debugger shows it.
void DebugOutput(const char* text) {
    if (text != nullptr) DebugOutput(DWFUtil::String(text));
}

void DebugOutput(const DWFUtil::String& text) { OutputDebugStringW(text.ToWide().c_str()); }
#else
void DebugOutput(const char* text) {
    if (text == nullptr || !DebugOutputEnabled()) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void DebugOutput(const DWFUtil::String& text) { DebugOutput(text.Narrow()); }
#endif

}  // namespace DWFReader
