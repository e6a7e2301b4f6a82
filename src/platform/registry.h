// The registry classes are registered in: the system's on Windows, our own store elsewhere.
// Both take key paths as UTF-8 text with backslashes, starting with the root key's name:
// "HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32".
#pragma once

#if defined(_WIN32)
#include "platform/windows/registry.h"
#else
#include "platform/posix/registry.h"
#endif
