/*
 * Forwards the COM entry points to DWFAutomation, adding for registration the path of the file
 * this code was loaded from.
 */
#include "module/module.h"

#include "automation/module.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The path of the file this code was loaded from.
bool ModulePath(std::string& path) {
    Dl_info info{};
    // The address of a function in this module makes dladdr name this library and not the host
    // program.
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || info.dli_fname == nullptr)
        return false;
    char resolved[PATH_MAX];
    // If the path cannot be resolved, the loader's own spelling is used, which may be relative.
    path = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    return true;
}

}  // namespace

HRESULT STDMETHODCALLTYPE DllCanUnloadNow() { return DWFAutomation::CanUnloadNow(); }

HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    return DWFAutomation::GetClassObject(clsid, riid, object);
}

HRESULT STDMETHODCALLTYPE DllRegisterServer() {
    std::string path;
    if (!ModulePath(path)) return E_UNEXPECTED;
    return DWFAutomation::RegisterServer(path);
}

HRESULT STDMETHODCALLTYPE DllUnregisterServer() { return DWFAutomation::UnregisterServer(); }

const char* PlintaryVersion() { return PLINTARY_VERSION; }
