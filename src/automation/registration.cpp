// Registration runs the module's registration scripts: the AppID's, then every class's in
// the order of the class table (so two classes that share ProgID keys leave them naming the
// later one), then registers the type library. Unregistration runs the classes' scripts in
// the same order, unregisters the type library, then runs the AppID's script.
#include "automation/class_info.h"
#include "automation/entry_points.h"
#include "automation/registry_script.h"
#include "automation/registry_scripts.h"

#include "platform/com.h"
#include "platform/module_resources.h"
#include "platform/registry.h"

#include "util/com_handles.h"
#include "util/string.h"

#include <string>

namespace DWFAutomation {

namespace {

constexpr int kAppIdScript = 101;
const std::string kLibraryKey =
    std::string("HKEY_CLASSES_ROOT\\TypeLib\\") + PLINTARY_LIBRARY_LIBID;

// A script's text: on Windows the module's resource of type REGISTRY; elsewhere, where
// modules carry no resources of their own, the same text from the interface table.
bool ScriptText(int number, std::string& text) {
#if defined(_WIN32)
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!Platform::FindModuleResource("REGISTRY", number, Platform::kAnyLanguage, &data, &size))
        return false;
    text.assign(reinterpret_cast<const char*>(data), size);
    return true;
#else
    for (RegistryScript& script : RegistryScripts()) {
        if (script.number == number) {
            text = std::move(script.text);
            return true;
        }
    }
    return false;
#endif
}

HRESULT RunScript(int number, bool registering, const RegistrySubstitutions& substitutions) {
    std::string text;
    if (!ScriptText(number, text)) return E_UNEXPECTED;  // a module without its scripts
    Platform::Registry& registry = Platform::Registry::Current();
    const ScriptResult result = registering ? RegisterScript(registry, text, substitutions)
                                            : UnregisterScript(registry, text, substitutions);
    switch (result) {
        case ScriptResult::Done: return S_OK;
        case ScriptResult::Malformed: return E_UNEXPECTED;
        case ScriptResult::RegistryFailed: break;
    }
    return REGDB_E_WRITEREGDB;
}

std::string LibraryVersion() {
    return std::to_string(PLINTARY_LIBRARY_VERSION_MAJOR) + "." +
           std::to_string(PLINTARY_LIBRARY_VERSION_MINOR);
}

#if defined(_WIN32)
HRESULT RegisterTypeLibrary(const std::string& modulePath) {
    DWFUtil::WideString path = DWFUtil::String::FromUtf8(modulePath).ToWide();
    LPOLESTR widePath = path.data();
    DWFUtil::ComRef<ITypeLib> library;
    const HRESULT hr = LoadTypeLibEx(widePath, REGKIND_NONE, library.Out());
    if (FAILED(hr)) return hr;
    return RegisterTypeLib(library.get(), widePath, nullptr);
}

HRESULT UnregisterTypeLibrary() {
    // A library that is not registered (any longer) is not a failure to unregister.
    if (!Platform::Registry::Current().KeyExists(kLibraryKey + "\\" + LibraryVersion()))
        return S_OK;
    return UnRegisterTypeLib(GuidFromText(PLINTARY_LIBRARY_LIBID), PLINTARY_LIBRARY_VERSION_MAJOR,
                             PLINTARY_LIBRARY_VERSION_MINOR, LANG_NEUTRAL, SYS_WIN64);
}
#else
// Where the system has no type library registration, the library's key records it.
HRESULT RegisterTypeLibrary(const std::string&) {
    return Platform::Registry::Current().SetValue(kLibraryKey + "\\" + LibraryVersion(), "",
                                                  PLINTARY_LIBRARY_HELP)
               ? S_OK
               : REGDB_E_WRITEREGDB;
}

HRESULT UnregisterTypeLibrary() {
    Platform::Registry& registry = Platform::Registry::Current();
    return !registry.KeyExists(kLibraryKey) || registry.DeleteTree(kLibraryKey)
               ? S_OK
               : REGDB_E_WRITEREGDB;
}
#endif

}  // namespace

HRESULT RegisterServer(const std::string& modulePath) {
    const RegistrySubstitutions substitutions = {{"APPID", PLINTARY_APPID}, {"MODULE", modulePath}};
    HRESULT hr = RunScript(kAppIdScript, true, substitutions);
    size_t count = 0;
    const ClassInfo* classes = AllClasses(count);
    for (size_t i = 0; i < count && SUCCEEDED(hr); ++i)
        hr = RunScript(classes[i].script, true, substitutions);
    return SUCCEEDED(hr) ? RegisterTypeLibrary(modulePath) : hr;
}

HRESULT UnregisterServer(const std::string& modulePath) {
    const RegistrySubstitutions substitutions = {{"APPID", PLINTARY_APPID}, {"MODULE", modulePath}};
    HRESULT hr = S_OK;
    size_t count = 0;
    const ClassInfo* classes = AllClasses(count);
    for (size_t i = 0; i < count && SUCCEEDED(hr); ++i)
        hr = RunScript(classes[i].script, false, substitutions);
    if (SUCCEEDED(hr)) hr = UnregisterTypeLibrary();
    return SUCCEEDED(hr) ? RunScript(kAppIdScript, false, substitutions) : hr;
}

}  // namespace DWFAutomation
