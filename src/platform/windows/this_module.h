// The module this code is linked into, whatever loaded it.
#pragma once

#include <windows.h>

#include <string>

namespace Platform {

HMODULE ThisModule();
// The module's full path; false when the system cannot tell it.
bool ThisModulePath(std::wstring& path);

}  // namespace Platform
