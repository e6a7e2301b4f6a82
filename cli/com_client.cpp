/*
 * Creates component objects through the class factory that DllGetClassObject hands out, and turns
 * failed HRESULTs into exceptions. Check passes a failing code to FailureOf, which pairs it with
 * the error information taken at that moment; FailureText later makes one line of both.
 */
#include "com_client.h"

#include "automation/error_detail.h"

#include "module/module.h"

#include <cstdio>
#include <new>

namespace PlintaryCli {

ComFailure::ComFailure(HRESULT code, const std::string& description, const std::string& detail)
    : std::runtime_error(description), code_(code), description_(description), detail_(detail) {}

ComFailure FailureOf(HRESULT code) {
    const DWFAutomation::ErrorText text = DWFAutomation::TakeErrorInformation();
    return ComFailure(code, text.description, text.detail);
}

void Check(HRESULT code) {
    // Success codes other than S_OK, such as S_FALSE, pass without an exception.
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

// The result is nulled first, so a failed factory lookup leaves the caller a null pointer.
HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    ComRef<IClassFactory> factory;
    const HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace PlintaryCli
