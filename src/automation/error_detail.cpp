/*
 * Takes the calling thread's error object and copies its texts into UTF-8 strings, so the result
 * holds no COM reference.
 */
#include "automation/error_detail.h"

#include "util/com_handles.h"

namespace DWFAutomation {

namespace {

std::string DetailOf(IErrorInfo& info) {
    DWFUtil::ComRef<IErrorDetail> detail;
    // An error object without this interface only leaves the detail empty; its description is
    // kept.
    if (FAILED(info.QueryInterface(IID_IErrorDetail, reinterpret_cast<void**>(detail.Out()))) ||
        !detail)
        return std::string();
    DWFUtil::Bstr text;
    return SUCCEEDED(detail->GetDetail(text.Out())) ? text.Utf8() : std::string();
}

}  // namespace

ErrorText TakeErrorInformation() {
    ErrorText text;
    DWFUtil::ComRef<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, a success code, when nothing is set, hence the comparison with
    // S_OK.
    if (GetErrorInfo(0, info.Out()) != S_OK || !info) return text;
    DWFUtil::Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Out()))) text.description = description.Utf8();
    text.detail = DetailOf(*info);
    return text;
}

}  // namespace DWFAutomation
