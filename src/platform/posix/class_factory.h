// The object a module hands out for each of its classes, which makes the instances.
#pragma once

#include "platform/posix/com_interfaces.h"

#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))
#define CLASS_E_CLASSNOTAVAILABLE (static_cast<HRESULT>(0x80040111u))

extern const IID IID_IClassFactory;

struct IClassFactory : IUnknown {
    // outer is the controlling object when the new one is to be aggregated.
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid,
                                                     void** object) = 0;
    // While locked, the module must stay loaded even with no objects alive.
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
