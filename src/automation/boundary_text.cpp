/*
 * Converts between BSTR and UTF-8, passing on the full SysStringLen so an embedded NUL does not
 * end the text.
 */
#include "automation/boundary_text.h"

#include "util/utf.h"

namespace DWFAutomation {

BSTR BstrOfUtf8(std::string_view utf8) { return DWFUtil::NewBstrFromUtf8(utf8); }

void Utf8OfBstr(BSTR text, std::string& out) {
    out.clear();
    if (text != nullptr) out = DWFUtil::Utf8FromUtf16(text, SysStringLen(text));
}

}  // namespace DWFAutomation
