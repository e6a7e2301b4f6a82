#include "com_client.h"

#include "automation/error_detail.h"

#include "module/module.h"

#include <cstdio>
#include <new>

namespace PlintaryCli {

namespace {

std::string Description(IErrorInfo* info) {
    Text description;
    if (info == nullptr || FAILED(info->GetDescription(description.Out()))) return std::string();
    return description.Utf8();
}

std::string Detail(IErrorInfo* info) {
    DWFAutomation::IErrorDetail* detail = nullptr;
    if (info == nullptr ||
        FAILED(info->QueryInterface(DWFAutomation::IID_IErrorDetail, reinterpret_cast<void**>(&detail))))
        return std::string();
    Text text;
    const HRESULT hr = detail->GetDetail(text.Out());
    detail->Release();
    return SUCCEEDED(hr) ? text.Utf8() : std::string();
}

}  // namespace

ComFailure::ComFailure(HRESULT code, const std::string& description, const std::string& detail)
    : std::runtime_error(description), code_(code), description_(description), detail_(detail) {}

ComFailure FailureOf(HRESULT code) {
    IErrorInfo* info = nullptr;
    const bool hasInfo = GetErrorInfo(0, &info) == S_OK;
    const std::string description = hasInfo ? Description(info) : std::string();
    const std::string detail = hasInfo ? Detail(info) : std::string();
    if (info != nullptr) info->Release();
    return ComFailure(code, description, detail);
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

std::string FailureText(const ComFailure& failure) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.Code()));
    const std::string description =
        failure.Description().empty() ? "no error information" : failure.Description();
    std::string text = description + " (" + code + ")";
    if (!failure.Detail().empty()) text += ": " + failure.Detail();
    return text;
}

HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    ComRef<IClassFactory> factory;
    const HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace PlintaryCli
