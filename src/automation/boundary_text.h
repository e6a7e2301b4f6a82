// Text crosses the automation boundary as UTF-16 (BSTR) and lives as UTF-8 inside: each
// property value is converted once on its way in and once on its way out.
#pragma once

#include "platform/com.h"

#include <string>
#include <string_view>

namespace DWFAutomation {

// A new automation string holding the text; null when it cannot be allocated.
BSTR BstrOfUtf8(std::string_view utf8);
// The UTF-8 form of an automation string (null is the empty text); an unpaired surrogate
// becomes U+FFFD. Out_Of_Memory_Error is thrown when memory runs out.
void Utf8OfBstr(BSTR text, std::string& out);

}  // namespace DWFAutomation
