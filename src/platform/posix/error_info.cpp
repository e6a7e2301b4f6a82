/*
 * Keeps one error object per thread, left by a failing method and collected by its caller.
 * CreateErrorInfo makes an empty object, its setters fill it in through ICreateErrorInfo, and
 * SetErrorInfo puts its IErrorInfo side in a thread-local slot. GetErrorInfo empties that slot, so
 * a second call finds nothing. Texts are copied on the way in and on the way out, so callers never
 * share the object's own strings.
 */
#include <plintary/com.h>

#include "platform/com_object.h"

#include <atomic>
#include <new>

const IID IID_IErrorInfo = {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

namespace {

// Copies by the stored length, not up to the first zero unit, so text with zeros inside it stays
// whole. A null text gives null with S_OK, which tells an unset field from E_OUTOFMEMORY.
HRESULT CopyText(BSTR text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    if (text == nullptr) return S_OK;
    *out = SysAllocStringLen(text, SysStringLen(text));
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// The copy is made before the old text is freed, so running out of memory leaves the field as it
// was. A null replacement clears the field.
HRESULT ReplaceText(BSTR& text, LPOLESTR replacement) {
    BSTR copy = nullptr;
    if (replacement != nullptr) {
        copy = SysAllocString(replacement);
        if (copy == nullptr) return E_OUTOFMEMORY;
    }
    SysFreeString(text);
    text = copy;
    return S_OK;
}

// One object behind both interfaces, so the creator fills in what the receiver reads. The
// count is atomic because the object may end on another thread than the one that made it.
class ErrorObject final : public Platform::ComObject<ErrorObject, Platform::Counting::Atomic,
                                                     IErrorInfo, ICreateErrorInfo> {
public:
    ErrorObject() = default;

    void* InterfaceFor(REFIID riid) {
        // The object has two IUnknown bases, one under each interface. IUnknown is answered
        // through IErrorInfo alone, because COM compares objects by that pointer and it must be
        // the same on every query.
        if (void* info = Platform::Either<IErrorInfo>(this, riid, {&IID_IUnknown, &IID_IErrorInfo}))
            return info;
        return Platform::Either<ICreateErrorInfo>(this, riid, {&IID_ICreateErrorInfo});
    }

    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
        if (guid == nullptr) return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override { return CopyText(source_, source); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override {
        return CopyText(description_, description);
    }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override {
        return CopyText(helpFile_, helpFile);
    }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override {
        if (helpContext == nullptr) return E_INVALIDARG;
        *helpContext = helpContext_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
        guid_ = guid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) override {
        return ReplaceText(source_, source);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) override {
        return ReplaceText(description_, description);
    }
    HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) override {
        return ReplaceText(helpFile_, helpFile);
    }
    HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) override {
        helpContext_ = helpContext;
        return S_OK;
    }

private:
    ~ErrorObject() override {
        SysFreeString(source_);
        SysFreeString(description_);
        SysFreeString(helpFile_);
    }

    GUID guid_{};
    BSTR source_ = nullptr;
    BSTR description_ = nullptr;
    BSTR helpFile_ = nullptr;
    DWORD helpContext_ = 0;
};

// Drops the reference a thread still holds when it ends.
struct CurrentErrorSlot {
    IErrorInfo* info = nullptr;
    ~CurrentErrorSlot() {
        if (info != nullptr) info->Release();
    }
};

thread_local CurrentErrorSlot currentError;

}  // namespace

// The new object starts with a count of one, and that reference is the caller's to release.
HRESULT CreateErrorInfo(ICreateErrorInfo** created) {
    if (created == nullptr) return E_INVALIDARG;
    *created = new (std::nothrow) ErrorObject();
    return *created == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
    if (reserved != 0) return E_INVALIDARG;
    // The new reference is taken before the old one is dropped: if info is already current and the
    // slot holds its last reference, the count goes 1, 2, 1 instead of reaching zero and deleting
    // it.
    if (info != nullptr) info->AddRef();
    IErrorInfo* replaced = currentError.info;
    currentError.info = info;
    if (replaced != nullptr) replaced->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
    if (info == nullptr || reserved != 0) return E_INVALIDARG;
    *info = currentError.info;
    // Cleared without a Release, since the slot's reference passes to the caller.
    currentError.info = nullptr;
    return *info == nullptr ? S_FALSE : S_OK;
}
