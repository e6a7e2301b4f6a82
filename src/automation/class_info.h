// The identities of the automation classes, from the interface table.
#pragma once

#include "automation/com_interfaces.h"

#include <cstddef>
#include <cstdint>

namespace DWFAutomation {

struct ClassInfo {
    const char* name;         // "CEDMItem"
    const char* description;  // "CEDMItem Class"
    CLSID clsid;
    IID iid;
    const char* clsidText;  // braced registry form
    const char* versionedProgId;
    const char* progId;
    int script;  // number of the class's registration script resource
};

// Every class, in the order registration runs them.
const ClassInfo* AllClasses(size_t& count);
// The class with this CLSID, or null.
const ClassInfo* FindClass(REFCLSID clsid);

// The identity of the class that implements Interface.
template <class Interface>
const ClassInfo& ClassOf();

// A GUID from its braced text form, at compile time.
constexpr int HexValue(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : 0;
}
constexpr uint32_t HexField(const char* text, int at, int digits) {
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 16 + static_cast<uint32_t>(HexValue(text[at + i]));
    return value;
}
constexpr GUID GuidFromText(const char* t) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    return GUID{
        HexField(t, 1, 8),
        static_cast<uint16_t>(HexField(t, 10, 4)),
        static_cast<uint16_t>(HexField(t, 15, 4)),
        {static_cast<uint8_t>(HexField(t, 20, 2)), static_cast<uint8_t>(HexField(t, 22, 2)),
         static_cast<uint8_t>(HexField(t, 25, 2)), static_cast<uint8_t>(HexField(t, 27, 2)),
         static_cast<uint8_t>(HexField(t, 29, 2)), static_cast<uint8_t>(HexField(t, 31, 2)),
         static_cast<uint8_t>(HexField(t, 33, 2)), static_cast<uint8_t>(HexField(t, 35, 2))}};
}

}  // namespace DWFAutomation
