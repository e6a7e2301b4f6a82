// Memory that one party allocates and another frees, such as the texts COM functions return.
#pragma once

#include "platform/posix/com_types.h"

// Never null for size 0 unless out of memory.
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID block);
