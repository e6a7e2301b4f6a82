/*
 * Turns a failure into an HRESULT plus an error object left with the calling thread. The overload
 * taking a DwfError looks up the COM code and message text and passes them, with the failure's
 * detail, to the other overload. That one gathers the strings into an ErrorInformation, hands it
 * to SetErrorInfo and returns the code it was given. Whoever takes the object from the thread
 * reads it through IErrorInfo, and the detail through IErrorDetail.
 */
#include "automation/error_report.h"

#include "automation/automation_object.h"
#include "automation/error_detail.h"
#include "util/com_handles.h"
#include "util/utf.h"

#include <atomic>
#include <new>
#include <string>
#include <utility>

namespace DWFAutomation {

namespace {

// The error information of a failure, with its detail. It counts among the module's live
// objects: the thread's error information may outlive every other object of the module,
// and the module must not be unloaded under it.
class ErrorInformation final
    : public Platform::ComObject<ErrorInformation, Platform::Counting::Atomic, IErrorInfo,
                                 IErrorDetail> {
public:
    ErrorInformation(const GUID& guid, DWFUtil::Bstr source, DWFUtil::Bstr description,
                     DWFUtil::Bstr detail)
        : guid_(guid),
          source_(std::move(source)),
          description_(std::move(description)),
          detail_(std::move(detail)) {
        ObjectCreated();
    }

    // IUnknown is answered through the IErrorInfo base only, so a client comparing IUnknown
    // pointers sees one identity whichever interface it started from.
    void* InterfaceFor(REFIID riid) {
        if (void* info = Platform::Either<IErrorInfo>(this, riid, {&IID_IUnknown, &IID_IErrorInfo}))
            return info;
        return Platform::Either<IErrorDetail>(this, riid, {&IID_IErrorDetail});
    }

    // As the system's error objects answer.
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override {
        return Copy(source_.get(), source);
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override {
        return Copy(description_.get(), description);
    }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override {
        if (helpFile == nullptr) return E_POINTER;
        *helpFile = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override {
        if (helpContext == nullptr) return E_POINTER;
        *helpContext = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDetail(BSTR* detail) override {
        return Copy(detail_.get(), detail);
    }

private:
    ~ErrorInformation() override { ObjectDestroyed(); }
    // The caller owns the copy and frees it. A null stored text is answered as null with S_OK, so
    // null means failure only when there was text to copy. Copying by SysStringLen keeps embedded
    // null characters.
    static HRESULT Copy(BSTR text, BSTR* copy) {
        if (copy == nullptr) return E_POINTER;
        *copy = text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text));
        return text != nullptr && *copy == nullptr ? E_OUTOFMEMORY : S_OK;
    }

    GUID guid_;
    DWFUtil::Bstr source_;
    DWFUtil::Bstr description_;
    DWFUtil::Bstr detail_;
};

}  // namespace

HRESULT ReportFailure(const ClassInfo& reporter, HRESULT code, const char* text,
                      std::string_view detail) {
    DWFUtil::Bstr source;
    LPOLESTR progId = nullptr;
    // A class without a registered ProgID is still reported, with a null source.
    if (SUCCEEDED(ProgIDFromCLSID(reporter.clsid, &progId)) && progId != nullptr) {
        source = DWFUtil::Bstr::Adopt(SysAllocString(progId));
        // ProgIDFromCLSID allocates its result with the COM task allocator, and SysAllocString has
        // already copied it.
        CoTaskMemFree(progId);
    }
    const auto info = DWFUtil::ComRef<ErrorInformation>::Adopt(new (std::nothrow) ErrorInformation(
        reporter.iid, std::move(source), DWFUtil::Bstr::Adopt(DWFUtil::NewBstrFromUtf8(text)),
        DWFUtil::Bstr::Adopt(DWFUtil::NewBstrFromUtf8(detail))));
    // SetErrorInfo takes its own reference, so the object outlives the local one. The code is
    // returned even when no object could be allocated.
    if (info) SetErrorInfo(0, info.get());
    return code;
}

HRESULT ReportFailure(const ClassInfo& reporter, const DWF::DwfError& failure) {
    // A DwfError can also hold success; that gives S_OK and leaves the thread's error information
    // untouched.
    if (!failure.Failed()) return S_OK;
    return ReportFailure(reporter, DWF::DwfResult::ComCode(failure.Code()),
                         DWF::DwfResult::MessageText(failure.Code()), failure.Detail());
}

}  // namespace DWFAutomation
