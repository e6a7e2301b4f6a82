#include "automation/error_detail.h"

#include "util/com_handles.h"

namespace DWFAutomation {

namespace {

std::string DetailOf(IErrorInfo& info) {
    IErrorDetail* detail = nullptr;
    if (FAILED(info.QueryInterface(IID_IErrorDetail, reinterpret_cast<void**>(&detail))) || detail == nullptr)
        return std::string();
    DWFUtil::Bstr text;
    const HRESULT hr = detail->GetDetail(text.Out());
    detail->Release();
    return SUCCEEDED(hr) ? text.Utf8() : std::string();
}

}  // namespace

ErrorText TakeErrorInformation() {
    ErrorText text;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return text;
    DWFUtil::Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Out()))) text.description = description.Utf8();
    text.detail = DetailOf(*info);
    info->Release();
    return text;
}

}  // namespace DWFAutomation
