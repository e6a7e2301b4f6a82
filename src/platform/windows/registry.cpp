/*
 * Carries out registration's key and value operations on the Windows registry. Split turns a UTF-8
 * path into a root handle and a wide subkey, and OpenKey holds the opened handle for the length of
 * one operation. Registry itself keeps no state, so each call stands alone and reports failure as
 * false.
 */
#include "platform/windows/registry.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

namespace Platform {

namespace {

struct Root {
    const char* name;
    HKEY key;
};
const Root kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
};

// The root key a path starts with and the rest of the path, or false.
bool Split(const std::string& keyPath, HKEY& root, std::wstring& subKey) {
    for (const Root& r : kRoots) {
        const std::string prefix = std::string(r.name) + "\\";
        // The root's name must match exactly, including case, and something must follow the
        // backslash. A bare root is refused, which keeps DeleteTree from being aimed at a whole
        // root key.
        if (keyPath.compare(0, prefix.size(), prefix) == 0 && keyPath.size() > prefix.size()) {
            root = r.key;
            subKey = WideFromUtf8(keyPath.substr(prefix.size()));
            return true;
        }
    }
    return false;
}

// Owns one key handle and closes it on destruction. Call Create or Open once per object, since a
// second success would overwrite the first handle without closing it.
class OpenKey {
public:
    ~OpenKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    bool Create(const std::string& keyPath) {
        HKEY root;
        std::wstring subKey;
        return Split(keyPath, root, subKey) &&
               RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_WRITE, nullptr, &key_, nullptr) == ERROR_SUCCESS;
    }
    bool Open(const std::string& keyPath) {
        HKEY root;
        std::wstring subKey;
        return Split(keyPath, root, subKey) &&
               RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

Registry& Registry::Current() {
    static Registry registry;
    return registry;
}

bool Registry::CreateKey(const std::string& keyPath) { return OpenKey().Create(keyPath); }

bool Registry::SetValue(const std::string& keyPath, const std::string& name,
                        const std::string& value) {
    OpenKey key;
    // Creates the key when it is missing, so CreateKey need not be called first.
    if (!key.Create(keyPath)) return false;
    const std::wstring wideName = WideFromUtf8(name);
    const std::wstring wideValue = WideFromUtf8(value);
    // REG_SZ data is sized in bytes and includes the terminator: "ab" takes (2 + 1) * 2 = 6.
    const DWORD bytes = static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.Get(), wideName.empty() ? nullptr : wideName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(wideValue.c_str()), bytes) == ERROR_SUCCESS;
}

bool Registry::DeleteTree(const std::string& keyPath) {
    HKEY root;
    std::wstring subKey;
    if (!Split(keyPath, root, subKey)) return false;
    const LSTATUS status = RegDeleteTreeW(root, subKey.c_str());
    // A key that is already gone counts as deleted, here and below, so the call can be repeated.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
    const LSTATUS removed = RegDeleteKeyW(root, subKey.c_str());
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

bool Registry::KeyExists(const std::string& keyPath) { return OpenKey().Open(keyPath); }

bool Registry::GetValue(const std::string& keyPath, const std::string& name, std::string& value) {
    OpenKey key;
    if (!key.Open(keyPath)) return false;
    const std::wstring wideName = WideFromUtf8(name);
    const wchar_t* valueName = wideName.empty() ? nullptr : wideName.c_str();
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query fetches only the type and size; values other than REG_SZ are refused.
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]),
                         &bytes) != ERROR_SUCCESS)
        return false;
    // The stored text may or may not include a terminator, so trailing nulls are stripped after
    // cutting to the size read: "ab" with its terminator is 6 bytes, 3 units, then 2.
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    value = Utf8FromWide(text);
    return true;
}

}  // namespace Platform
