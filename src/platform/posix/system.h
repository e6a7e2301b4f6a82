// The few system services the component takes from Windows, for other platforms.
#pragma once

#include <plintary/com.h>

typedef long RPC_STATUS;
#define RPC_S_OK 0L
#define RPC_S_UUID_LOCAL_ONLY 1824L
#define RPC_S_UUID_NO_ADDRESS 1739L

// A new random (version 4) GUID from the OS's random source.
RPC_STATUS UuidCreate(UUID* uuid);

// Milliseconds since an arbitrary fixed point (system start-up), wrapping at 32 bits.
DWORD GetTickCount();
