// What registration writes: the AppID, then for every class its two ProgID keys and its
// CLSID key, then the type library. Classes are registered in the order of the class
// table, so two classes that share ProgID keys leave them naming the later one.
#include "automation/class_info.h"
#include "automation/module.h"

#include "platform/com.h"
#include "platform/posix/registry.h"

#include <string>

namespace DWFAutomation {

namespace {

const std::string kRoot = "HKEY_CLASSES_ROOT\\";

std::string LibraryVersion() {
    return std::to_string(PLINTARY_LIBRARY_VERSION_MAJOR) + "." +
           std::to_string(PLINTARY_LIBRARY_VERSION_MINOR);
}

// Applies the steps in order and stops at the first that fails.
class Steps {
public:
    explicit Steps(Platform::Registry& registry) : registry_(registry) {}

    Steps& Set(const std::string& key, const std::string& name, const std::string& value) {
        if (ok_) ok_ = registry_.SetValue(kRoot + key, name, value);
        return *this;
    }
    Steps& Key(const std::string& key) {
        if (ok_) ok_ = registry_.CreateKey(kRoot + key);
        return *this;
    }
    // Removing what is not there is no failure: classes that share ProgID keys remove them
    // once between them.
    Steps& Remove(const std::string& key) {
        if (ok_ && registry_.KeyExists(kRoot + key)) ok_ = registry_.DeleteTree(kRoot + key);
        return *this;
    }
    HRESULT Result(HRESULT failure) const { return ok_ ? S_OK : failure; }

private:
    Platform::Registry& registry_;
    bool ok_ = true;
};

void RegisterClass(Steps& steps, const ClassInfo& c, const std::string& modulePath) {
    const std::string clsidKey = std::string("CLSID\\") + c.clsidText;
    steps.Set(c.versionedProgId, "", c.description)
        .Set(std::string(c.versionedProgId) + "\\CLSID", "", c.clsidText)
        .Set(c.progId, "", c.description)
        .Set(std::string(c.progId) + "\\CLSID", "", c.clsidText)
        .Set(std::string(c.progId) + "\\CurVer", "", c.versionedProgId)
        .Remove(clsidKey)
        .Set(clsidKey, "", c.description)
        .Set(clsidKey, "AppID", PLINTARY_APPID)
        .Set(clsidKey + "\\ProgID", "", c.versionedProgId)
        .Set(clsidKey + "\\VersionIndependentProgID", "", c.progId)
        .Key(clsidKey + "\\Programmable")
        .Set(clsidKey + "\\InprocServer32", "", modulePath)
        .Set(clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment")
        .Set(clsidKey + "\\TypeLib", "", PLINTARY_LIBRARY_LIBID);
}

}  // namespace

HRESULT RegisterServer(const std::string& modulePath) {
    Steps steps(Platform::Registry::Current());
    steps.Set(std::string("AppID\\") + PLINTARY_APPID, "", PLINTARY_APPID_NAME)
        .Set(std::string("AppID\\") + PLINTARY_MODULE_FILE, "AppID", PLINTARY_APPID);
    size_t count = 0;
    const ClassInfo* classes = AllClasses(count);
    for (size_t i = 0; i < count; ++i) RegisterClass(steps, classes[i], modulePath);
    const std::string library = std::string("TypeLib\\") + PLINTARY_LIBRARY_LIBID + "\\" + LibraryVersion();
    steps.Set(library, "", PLINTARY_LIBRARY_HELP);
    return steps.Result(REGDB_E_WRITEREGDB);
}

HRESULT UnregisterServer() {
    Steps steps(Platform::Registry::Current());
    size_t count = 0;
    const ClassInfo* classes = AllClasses(count);
    for (size_t i = 0; i < count; ++i) {
        steps.Remove(classes[i].versionedProgId)
            .Remove(classes[i].progId)
            .Remove(std::string("CLSID\\") + classes[i].clsidText);
    }
    steps.Remove(std::string("TypeLib\\") + PLINTARY_LIBRARY_LIBID)
        .Remove(std::string("AppID\\") + PLINTARY_APPID)
        .Remove(std::string("AppID\\") + PLINTARY_MODULE_FILE);
    return steps.Result(REGDB_E_WRITEREGDB);
}

}  // namespace DWFAutomation
