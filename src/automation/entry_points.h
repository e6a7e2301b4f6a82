// The module's entry points: class factories for the classes of the interface table,
// whether the module may be unloaded, and registration.
#pragma once

#include "platform/com.h"

#include <string>

namespace DWFAutomation {

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);
HRESULT CanUnloadNow();
// Registration writes into the registry the keys of the AppID, of every class in
// registration order and of the type library; the module path (UTF-8) is where the
// classes' code is loaded from.
HRESULT RegisterServer(const std::string& modulePath);
HRESULT UnregisterServer(const std::string& modulePath);

}  // namespace DWFAutomation
