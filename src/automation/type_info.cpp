#include "automation/type_info.h"

#include "platform/windows/this_module.h"

#include <mutex>
#include <vector>

namespace DWFAutomation {

namespace {

// The library and the interfaces asked for so far; both hold their references while the
// module is loaded.
struct TypeInfoCache {
    std::mutex mutex;
    bool tried = false;
    HRESULT status = E_UNEXPECTED;
    ITypeLib* library = nullptr;
    std::vector<std::pair<IID, ITypeInfo*>> interfaces;
};

TypeInfoCache& Cache() {
    static TypeInfoCache cache;
    return cache;
}

HRESULT LoadOnce(TypeInfoCache& cache) {
    if (cache.tried) return cache.status;
    cache.tried = true;
    std::wstring path;
    cache.status = Platform::ThisModulePath(path)
                       ? LoadTypeLibEx(path.c_str(), REGKIND_NONE, &cache.library)
                       : TYPE_E_CANTLOADLIBRARY;
    return cache.status;
}

}  // namespace

HRESULT InterfaceTypeInfo(REFIID iid, ITypeInfo** info) {
    *info = nullptr;
    TypeInfoCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (const auto& known : cache.interfaces) {
        if (IsEqualIID(known.first, iid)) {
            *info = known.second;
            return S_OK;
        }
    }
    HRESULT hr = LoadOnce(cache);
    if (FAILED(hr)) return hr;
    ITypeInfo* found = nullptr;
    hr = cache.library->GetTypeInfoOfGuid(iid, &found);
    if (FAILED(hr)) return hr;
    cache.interfaces.emplace_back(iid, found);
    *info = found;
    return S_OK;
}

namespace {

// The description of the member a call names, released when done with.
class MemberDescription {
public:
    MemberDescription(ITypeInfo* info, DISPID id, WORD flags) : info_(info) {
        TYPEATTR* attributes = nullptr;
        if (FAILED(info->GetTypeAttr(&attributes))) return;
        const WORD count = attributes->cFuncs;
        info->ReleaseTypeAttr(attributes);
        for (UINT i = 0; i < count && function_ == nullptr; ++i) {
            FUNCDESC* function = nullptr;
            if (FAILED(info->GetFuncDesc(i, &function))) continue;
            if (function->memid == id && (function->invkind & flags) != 0) {
                function_ = function;
            } else {
                info->ReleaseFuncDesc(function);
            }
        }
    }
    ~MemberDescription() {
        if (function_ != nullptr) info_->ReleaseFuncDesc(function_);
    }
    MemberDescription(const MemberDescription&) = delete;
    MemberDescription& operator=(const MemberDescription&) = delete;

    const FUNCDESC* Get() const { return function_; }

private:
    ITypeInfo* info_;
    FUNCDESC* function_ = nullptr;
};

bool IsTextOut(const ELEMDESC& parameter) {
    const USHORT marks = parameter.paramdesc.wParamFlags;
    return (marks & PARAMFLAG_FOUT) != 0 && (marks & PARAMFLAG_FRETVAL) == 0 &&
           parameter.tdesc.vt == VT_PTR && parameter.tdesc.lptdesc != nullptr &&
           parameter.tdesc.lptdesc->vt == VT_BSTR;
}

// A text out parameter received on the caller's behalf.
struct ReceivedText {
    BSTR text = nullptr;
    VARIANT* target = nullptr;  // the caller's variant, or none: the text is dropped
};

}  // namespace

HRESULT InvokeThroughTypeInfo(void* object, ITypeInfo* info, DISPID id, WORD flags,
                              DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                              UINT* badArgument) {
    const MemberDescription member(info, id, flags);
    const FUNCDESC* function = member.Get();
    const UINT given = arguments != nullptr ? arguments->cArgs : 0;
    const bool named = arguments != nullptr && arguments->cNamedArgs != 0;
    if (function == nullptr || named)
        return DispInvoke(object, info, id, flags, arguments, result, exception, badArgument);

    UINT declared = static_cast<UINT>(function->cParams);
    if (declared > 0 && (function->lprgelemdescParam[declared - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL))
        --declared;
    // Only text out parameters may be left out.
    bool adapt = false;
    for (UINT k = 0; k < declared; ++k) {
        const bool textOut = IsTextOut(function->lprgelemdescParam[k]);
        if (k >= given && !textOut) return DispInvoke(object, info, id, flags, arguments, result, exception, badArgument);
        if (textOut && (k >= given || arguments->rgvarg[given - 1 - k].vt != (VT_BYREF | VT_BSTR))) adapt = true;
    }
    if (!adapt || given > declared)
        return DispInvoke(object, info, id, flags, arguments, result, exception, badArgument);

    // Arguments travel last first.
    std::vector<VARIANTARG> values(declared);
    std::vector<ReceivedText> received(declared);
    for (UINT k = 0; k < declared; ++k) {
        VARIANTARG& value = values[declared - 1 - k];
        VARIANTARG* original = k < given ? &arguments->rgvarg[given - 1 - k] : nullptr;
        if (!IsTextOut(function->lprgelemdescParam[k]) || (original != nullptr && original->vt == (VT_BYREF | VT_BSTR))) {
            value = *original;
            continue;
        }
        if (original != nullptr && original->vt == (VT_BYREF | VT_VARIANT)) received[k].target = original->pvarVal;
        value.vt = VT_BYREF | VT_BSTR;
        value.pbstrVal = &received[k].text;
    }
    DISPPARAMS adapted{values.data(), nullptr, declared, 0};
    const HRESULT hr = DispInvoke(object, info, id, flags, &adapted, result, exception, badArgument);
    for (ReceivedText& text : received) {
        if (text.target != nullptr && SUCCEEDED(hr)) {
            VariantClear(text.target);
            text.target->vt = VT_BSTR;
            text.target->bstrVal = text.text;
        } else {
            SysFreeString(text.text);
        }
    }
    return hr;
}

}  // namespace DWFAutomation
