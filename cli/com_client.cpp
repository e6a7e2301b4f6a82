#include "com_client.h"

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

}  // namespace

ComFailure::ComFailure(HRESULT code, const std::string& description)
    : std::runtime_error(description), code_(code), description_(description) {}

ComFailure FailureOf(HRESULT code) {
    IErrorInfo* info = nullptr;
    const bool hasInfo = GetErrorInfo(0, &info) == S_OK;
    const std::string description = hasInfo ? Description(info) : std::string();
    if (info != nullptr) info->Release();
    return ComFailure(code, description);
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

std::string FailureText(const ComFailure& failure) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.Code()));
    const std::string description =
        failure.Description().empty() ? "no error information" : failure.Description();
    return description + " (" + code + ")";
}

HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    ComRef<IClassFactory> factory;
    const HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace PlintaryCli
