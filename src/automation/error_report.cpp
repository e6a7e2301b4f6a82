#include "automation/error_report.h"

#include "util/string.h"

namespace DWFAutomation {

HRESULT ReportFailure(const ClassInfo& reporter, HRESULT code, const char* text) {
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)) || create == nullptr) return code;
    create->SetGUID(reporter.iid);
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(reporter.clsid, &progId)) && progId != nullptr) {
        create->SetSource(progId);
        CoTaskMemFree(progId);
    }
    DWFUtil::WideString description = DWFUtil::String(text).ToWide();
    create->SetDescription(description.data());
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
    return code;
}

HRESULT ReportFailure(const ClassInfo& reporter, DWF::DwfResult::Enum code) {
    if (code == DWF::DwfResult::Success) return S_OK;
    return ReportFailure(reporter, DWF::DwfResult::ComCode(code), DWF::DwfResult::MessageText(code));
}

}  // namespace DWFAutomation
