#include "capi/failure.h"

#include "util/com_handles.h"

namespace PlintaryCEntry {

Failure FailureOf(HRESULT code) {
    IErrorInfo* info = nullptr;
    std::string description;
    if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
        DWFUtil::Bstr text;
        if (SUCCEEDED(info->GetDescription(text.Out()))) description = text.Utf8();
        info->Release();
    }
    return {code, description.empty() ? "no error information" : description};
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

Failure ResultFailure(DWF::DwfResult::Enum code) {
    return {DWF::DwfResult::ComCode(code), DWF::DwfResult::MessageText(code)};
}

}  // namespace PlintaryCEntry
