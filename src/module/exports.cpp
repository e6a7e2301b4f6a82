#include "module/exports.h"

#include "automation/entry_points.h"

#include <plintary/module.h>
#include <plintary/version.h>
#if !defined(_WIN32)
#include "json/edm_json_service.h"
#endif

#include <string>

#if defined(_WIN32)
#include "platform/windows/this_module.h"
#include "platform/windows/wide_text.h"
#else
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#endif

namespace {

// The full path of the file this code was loaded from, as UTF-8.
bool ModulePath(std::string& path) {
#if defined(_WIN32)
    std::wstring wide;
    if (!Platform::ThisModulePath(wide)) return false;
    path = Platform::Utf8FromWide(wide);
    return true;
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 ||
        info.dli_fname == nullptr)
        return false;
    char resolved[PATH_MAX];
    path = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    return true;
#endif
}

// What registration reports when the module cannot tell where it was loaded from.
HRESULT NoModulePath() {
#if defined(_WIN32)
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_UNEXPECTED;
#else
    return E_UNEXPECTED;
#endif
}

}  // namespace

#if defined(_WIN32)
// Nothing happens here: COM work is not allowed while the loader lock is held.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
#endif

HRESULT STDMETHODCALLTYPE DllCanUnloadNow() { return DWFAutomation::CanUnloadNow(); }

HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
#if !defined(_WIN32)
    // The tools built with the module reach its JSON service here; it is not registered.
    if (object != nullptr && IsEqualCLSID(clsid, DWFJson::CLSID_EDMJsonService))
        return DWFJson::GetEDMJsonService(riid, object);
#endif
    return DWFAutomation::GetClassObject(clsid, riid, object);
}

HRESULT STDMETHODCALLTYPE DllRegisterServer() {
    std::string path;
    if (!ModulePath(path)) return NoModulePath();
    return DWFAutomation::RegisterServer(path);
}

HRESULT STDMETHODCALLTYPE DllUnregisterServer() {
    std::string path;
    if (!ModulePath(path)) return NoModulePath();
    return DWFAutomation::UnregisterServer(path);
}

#if !defined(_WIN32)
const char* PlintaryVersion() { return PLINTARY_VERSION; }
#endif
