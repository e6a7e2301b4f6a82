// The COM and Windows names the component is written against. On Windows they come from
// the SDK; elsewhere from our own small layer, which defines only what the component uses:
// what its clients see too is in the public plintary/com.h, the rest (streams, GUID
// creation) in platform/posix.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <rpc.h>
static_assert(sizeof(wchar_t) == 2, "wide text must be UTF-16 code units");
#else
#include <plintary/com.h>
#include "platform/posix/com_interfaces.h"
#include "platform/posix/system.h"
#endif
