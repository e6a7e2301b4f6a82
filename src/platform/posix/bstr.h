// Automation strings: UTF-16 text preceded by its length in bytes (32 bits) and followed by
// a zero unit. A BSTR points at the text, so it can be read as a zero-terminated string.
#pragma once

#include "platform/posix/com_types.h"

typedef OLECHAR* BSTR;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
UINT SysStringLen(BSTR text);
void SysFreeString(BSTR text);
