// Looking up registered classes by ProgID and back, in the registry store.
#pragma once

#include "platform/posix/com_types.h"
#include "platform/posix/guid_text.h"

#define REGDB_E_READREGDB (static_cast<HRESULT>(0x80040150u))
#define REGDB_E_WRITEREGDB (static_cast<HRESULT>(0x80040151u))
#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154u))

// The ProgID named under HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID, in memory the caller frees
// with CoTaskMemFree; REGDB_E_CLASSNOTREG when there is none.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
// The class named under HKEY_CLASSES_ROOT\<progId>\CLSID; CO_E_CLASSSTRING when there is none.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
