// The registry's text form of a GUID: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include "platform/posix/com_types.h"

#define CO_E_CLASSSTRING (static_cast<HRESULT>(0x800401F3u))

// Writes the braced upper-case form and its terminator; returns the units written (39), or 0
// when capacity is smaller than that.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
// Reads the braced form, digits in either case; CO_E_CLASSSTRING for any other text.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
// As CLSIDFromString, failing with E_INVALIDARG.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
