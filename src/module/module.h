// What the component module exports: the four COM module entry points and its version.
#pragma once

#include "platform/com.h"

#if defined(_WIN32)
#define PLINTARY_EXPORT extern "C" __declspec(dllexport)
#else
#define PLINTARY_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllCanUnloadNow();
PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllRegisterServer();
PLINTARY_EXPORT HRESULT STDMETHODCALLTYPE DllUnregisterServer();

// The component's version, "major.minor.patch".
PLINTARY_EXPORT const char* PlintaryVersion();
