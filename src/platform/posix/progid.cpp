/*
 * Translates between class ids and ProgIDs by reading default values under HKEY_CLASSES_ROOT. Each
 * lookup builds a key path, reads it through ReadDefaultValue and converts the text found; an
 * unreadable registry is reported apart from a missing entry.
 */
#include <plintary/com.h>

#include "platform/posix/registry.h"
#include "platform/posix/wide_text.h"

namespace {

const char kClassesRoot[] = "HKEY_CLASSES_ROOT\\";

std::string GuidText(REFGUID guid) {
    // Exactly the 39 units StringFromGUID2 needs; with fewer it would write nothing and return 0.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return Platform::NarrowText(text);
}

// A key's default value, telling an absent one from a registry that cannot be read.
HRESULT ReadDefaultValue(const std::string& keyPath, std::string& value, HRESULT absent) {
    Platform::Registry& registry = Platform::Registry::Current();
    if (registry.GetValue(keyPath, "", value)) return S_OK;
    // GetValue fails alike for a missing value and an unusable file, so Readable decides which it
    // was.
    return registry.Readable() ? absent : REGDB_E_READREGDB;
}

LPOLESTR TaskMemoryCopy(const std::u16string& text) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (copy == nullptr) return nullptr;
    text.copy(copy, text.size());
    copy[text.size()] = 0;
    return copy;
}

}  // namespace

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (progId == nullptr) return E_INVALIDARG;
    *progId = nullptr;
    std::string value;
    const HRESULT hr =
        ReadDefaultValue(kClassesRoot + std::string("CLSID\\") + GuidText(clsid) + "\\ProgID",
                         value, REGDB_E_CLASSNOTREG);
    if (FAILED(hr)) return hr;
    // An empty ProgID counts as none.
    if (value.empty()) return REGDB_E_CLASSNOTREG;
    *progId = TaskMemoryCopy(Platform::WideText(value));
    return *progId == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
    if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
    *clsid = CLSID{};
    const std::string name = Platform::NarrowText(progId);
    // A separator would make the ProgID a path into some other key.
    if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    std::string value;
    const HRESULT hr = ReadDefaultValue(kClassesRoot + name + "\\CLSID", value, CO_E_CLASSSTRING);
    if (FAILED(hr)) return hr;
    const std::u16string text = Platform::WideText(value);
    // A stored value that is not a braced GUID also ends in CO_E_CLASSSTRING, with clsid left
    // zero.
    return CLSIDFromString(text.c_str(), clsid);
}
