// What the component module exports: the four COM module entry points and, outside
// Windows (where the version resource tells it), its version.
#pragma once

#include "platform/com.h"

#if defined(_WIN32)
// Exported by name through Plintary.def, which keeps every other symbol in.
#define PLINTARY_EXPORT extern "C"
#else
#define PLINTARY_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllCanUnloadNow();
PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                            void** object);
PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllRegisterServer();
PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllUnregisterServer();

#if !defined(_WIN32)
// The component's version, "major.minor.patch".
PLINTARY_EXPORT const char* PlintaryVersion();
#endif
