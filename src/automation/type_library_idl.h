// The type library's IDL text, expanded from the interface table.
#pragma once

#include <string>

namespace DWFAutomation {

// A complete IDL file: the automation interfaces in the order of the class table, each
// with its members in DISPID order, then the library with one coclass per class.
std::string TypeLibraryIdl();

}  // namespace DWFAutomation
