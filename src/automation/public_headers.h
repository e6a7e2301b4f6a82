// The public headers that describe the component to its clients, expanded from the
// interface table and the result codes, as the type library's IDL is.
#pragma once

#include <string>

namespace DWFAutomation {

// plintary/interfaces.h: the identities (LIBID, CLSIDs, IIDs, ProgIDs) as constants, and
// the fourteen interfaces in vtable slot order for C++ (opaque names for C).
std::string InterfacesHeader();

// plintary/results.h: the failure codes that the component's methods return, each with
// the description its error information carries.
std::string ResultsHeader();

}  // namespace DWFAutomation
