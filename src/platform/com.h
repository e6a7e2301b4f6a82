// The COM and Windows names the component is written against. On Windows they come from
// the SDK; elsewhere from our own small layer, which defines only what the component uses.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <rpc.h>
static_assert(sizeof(wchar_t) == 2, "wide text must be UTF-16 code units");
#else
#include "platform/posix/com_types.h"
#include "platform/posix/com_interfaces.h"
#include "platform/posix/bstr.h"
#include "platform/posix/variant.h"
#include "platform/posix/system.h"
#include "platform/posix/task_memory.h"
#include "platform/posix/dispatch.h"
#include "platform/posix/variant_conversion.h"
#include "platform/posix/class_factory.h"
#include "platform/posix/error_info.h"
#include "platform/posix/guid_text.h"
#include "platform/posix/progid.h"
#endif
