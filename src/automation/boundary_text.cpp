#include "automation/boundary_text.h"

#include "util/allocation.h"
#include "util/utf.h"

namespace DWFAutomation {

BSTR BstrOfUtf8(std::string_view utf8) {
    try {
        // Reused, so that reading a property costs the automation string alone.
        thread_local DWFUtil::WideString wide;
        wide.clear();
        DWFUtil::AppendUtf8AsUtf16(utf8.data(), utf8.size(), wide);
        return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void Utf8OfBstr(BSTR text, std::string& out) {
    out.clear();
    if (text == nullptr) return;
    DWFUtil::Allocating([&] { DWFUtil::AppendUtf16AsUtf8(text, SysStringLen(text), out); });
}

}  // namespace DWFAutomation
