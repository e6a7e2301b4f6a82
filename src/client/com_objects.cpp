/*
 * Makes a component object in two steps, its class factory and then the instance; the result stays
 * null when no factory is obtained.
 */
#include "client/com_objects.h"

#include <plintary/module.h>

namespace PlintaryClient {

HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    ComRef<IClassFactory> factory;
    const HRESULT hr =
        DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace PlintaryClient
