/*
 * Answers late-bound calls by way of the type library built into the module. InterfaceTypeInfo
 * loads the library on first use and keeps each interface description it hands out.
 * InvokeThroughTypeInfo takes such a description and passes most calls straight to DispInvoke.
 * When a member has a text out parameter or an unmarked object result that the caller did not
 * supply in the declared form, it builds a full argument list with places of its own, makes the
 * call, then moves what arrived to the caller. The library cache and the list of such members are
 * shared by all threads, each behind its own mutex.
 */
#include "automation/type_info.h"

#include "platform/windows/this_module.h"
#include "util/com_handles.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace DWFAutomation {

namespace {

// The library and the interfaces asked for so far; both hold their references while the
// module is loaded.
struct TypeInfoCache {
    std::mutex mutex;
    bool tried = false;
    // Outcome of the single load attempt. Once tried is set, each later request that needs the
    // library gets this same status, a failure included.
    HRESULT status = E_UNEXPECTED;
    ITypeLib* library = nullptr;
    std::vector<std::pair<IID, ITypeInfo*>> interfaces;
};

TypeInfoCache& Cache() {
    static TypeInfoCache cache;
    return cache;
}

// The caller must hold the cache's mutex, since tried, status and library are read and written
// here without a lock. A failed load is not attempted again.
HRESULT LoadOnce(TypeInfoCache& cache) {
    if (cache.tried) return cache.status;
    cache.tried = true;
    std::wstring path;
    // REGKIND_NONE loads the library without writing anything to the registry.
    cache.status = Platform::ThisModulePath(path)
                       ? LoadTypeLibEx(path.c_str(), REGKIND_NONE, &cache.library)
                       : TYPE_E_CANTLOADLIBRARY;
    return cache.status;
}

}  // namespace

HRESULT InterfaceTypeInfo(REFIID iid, ITypeInfo** info) {
    *info = nullptr;
    TypeInfoCache& cache = Cache();
    // Held through the search, the load and the insertion, so that two threads asking for the same
    // interface cannot load the library twice or add the interface twice.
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
    // Only found interfaces enter the cache, so an unknown IID is looked up in the library again
    // each time.
    if (FAILED(hr)) return hr;
    cache.interfaces.emplace_back(iid, found);
    *info = found;
    return S_OK;
}

namespace {

// The description of the member a call names, released when done with.
class MemberDescription {
public:
    // The flags are needed besides the id because the read and the write of a property share one
    // DISPID and differ only in invkind. The first match ends the search and stays held until
    // destruction, so info must outlive this object.
    MemberDescription(ITypeInfo* info, DISPID id, WORD flags) : info_(info) {
        TYPEATTR* attributes = nullptr;
        if (FAILED(info->GetTypeAttr(&attributes))) return;
        // The count is copied out because the attributes are given back before the loop runs.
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

// Matches BSTR* marked as out, which the library describes as a VT_PTR to VT_BSTR. A retval is
// excluded because DispInvoke delivers it through the call's result, not through an argument.
bool IsTextOut(const ELEMDESC& parameter) {
    const USHORT marks = parameter.paramdesc.wParamFlags;
    return (marks & PARAMFLAG_FOUT) != 0 && (marks & PARAMFLAG_FRETVAL) == 0 &&
           parameter.tdesc.vt == VT_PTR && parameter.tdesc.lptdesc != nullptr &&
           parameter.tdesc.lptdesc->vt == VT_BSTR;
}

// An object result whose parameter carries no direction marks: the library declares it as
// an input, but the member fills it in as any other result.
bool IsUnmarkedObjectResult(const ELEMDESC& parameter) {
    const USHORT marks = parameter.paramdesc.wParamFlags;
    const TYPEDESC& type = parameter.tdesc;
    // An interface pointer result such as Child** is a pointer to a pointer to a user-defined
    // type, hence the two VT_PTR levels before VT_USERDEFINED.
    return (marks & (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL)) == 0 && type.vt == VT_PTR &&
           type.lptdesc != nullptr && type.lptdesc->vt == VT_PTR &&
           type.lptdesc->lptdesc != nullptr && type.lptdesc->lptdesc->vt == VT_USERDEFINED;
}

// A parameter received on the caller's behalf: a text, stored into the caller's variant or
// dropped, or an object, which becomes the call's result.
struct Received {
    DWFUtil::Bstr text;
    // The caller's variant that gets the text after a successful call; null when the text is
    // dropped.
    VARIANT* target = nullptr;
    bool isObject = false;
    DWFUtil::ComRef<IDispatch> object;
};

// Whether the call needs parameters received for it; false when it goes to DispInvoke as
// it is.
bool NeedsReceiving(const FUNCDESC& function, UINT declared, const DISPPARAMS* arguments,
                    UINT given) {
    // With more arguments than parameters there is nothing to fill in, so DispInvoke judges the
    // call.
    if (given > declared) return false;
    bool receive = false;
    for (UINT k = 0; k < declared; ++k) {
        const ELEMDESC& parameter = function.lprgelemdescParam[k];
        if (IsTextOut(parameter)) {
            // Arguments are stored last first: with two given, parameter 0 is rgvarg[1] and
            // parameter 1 is rgvarg[0]. Testing k >= given first keeps the index from wrapping
            // below zero.
            if (k >= given || arguments->rgvarg[given - 1 - k].vt != (VT_BYREF | VT_BSTR))
                receive = true;
        } else if (k >= given) {
            // Left out: only a text out parameter, or the last parameter as an unmarked result.
            if (!(k == declared - 1 && IsUnmarkedObjectResult(parameter))) return false;
            receive = true;
        }
    }
    return receive;
}

// The members of an interface with a parameter that may need receiving, found once per
// interface, so that every other call goes to DispInvoke without a look at its description.
bool MayNeedReceiving(ITypeInfo* info, DISPID id) {
    static std::mutex mutex;
    // Keyed by the pointer itself, which works because the descriptions from InterfaceTypeInfo
    // stay referenced in its cache, so their addresses are not reused.
    static std::vector<std::pair<ITypeInfo*, std::vector<MEMBERID>>> interfaces;
    std::lock_guard<std::mutex> lock(mutex);
    auto known = interfaces.begin();
    while (known != interfaces.end() && known->first != info) ++known;
    if (known == interfaces.end()) {
        std::vector<MEMBERID> members;
        TYPEATTR* attributes = nullptr;
        if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
            const WORD count = attributes->cFuncs;
            info->ReleaseTypeAttr(attributes);
            for (UINT i = 0; i < count; ++i) {
                FUNCDESC* function = nullptr;
                if (FAILED(info->GetFuncDesc(i, &function))) continue;
                for (SHORT k = 0; k < function->cParams; ++k) {
                    const ELEMDESC& parameter = function->lprgelemdescParam[k];
                    if (IsTextOut(parameter) || IsUnmarkedObjectResult(parameter)) {
                        // Only the DISPID is noted, without the kind of call. A match therefore
                        // means no more than a closer look, which InvokeThroughTypeInfo takes with
                        // the flags.
                        members.push_back(function->memid);
                        break;
                    }
                }
                info->ReleaseFuncDesc(function);
            }
        }
        interfaces.emplace_back(info, std::move(members));
        // Adding an entry may move the vector's storage, so the iterator is taken afresh.
        known = interfaces.end() - 1;
    }
    return std::find(known->second.begin(), known->second.end(), id) != known->second.end();
}

}  // namespace

HRESULT InvokeThroughTypeInfo(void* object, ITypeInfo* info, DISPID id, WORD flags,
                              DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                              UINT* badArgument) {
    if (!MayNeedReceiving(info, id))
        return DispInvoke(object, info, id, flags, arguments, result, exception, badArgument);
    const MemberDescription member(info, id, flags);
    const FUNCDESC* function = member.Get();
    const UINT given = arguments != nullptr ? arguments->cArgs : 0;
    const bool named = arguments != nullptr && arguments->cNamedArgs != 0;
    UINT declared = function != nullptr ? static_cast<UINT>(function->cParams) : 0;
    // A trailing retval is not something the caller passes, so it leaves the count. A member with
    // an out text and a retval has two parameters but declared becomes 1; an unmarked object
    // result is still counted.
    if (declared > 0 &&
        (function->lprgelemdescParam[declared - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL))
        --declared;
    // Named arguments go through unchanged, because the matching below goes by position alone.
    if (function == nullptr || named || !NeedsReceiving(*function, declared, arguments, given))
        return DispInvoke(object, info, id, flags, arguments, result, exception, badArgument);

    // Arguments travel last first.
    std::vector<VARIANTARG> values(declared);
    // Sized once and not resized afterwards: the argument values below point into its elements,
    // which must stay in place until the call returns.
    std::vector<Received> received(declared);
    for (UINT k = 0; k < declared; ++k) {
        VARIANTARG& value = values[declared - 1 - k];
        VARIANTARG* original = k < given ? &arguments->rgvarg[given - 1 - k] : nullptr;
        const ELEMDESC& parameter = function->lprgelemdescParam[k];
        if (original == nullptr && IsUnmarkedObjectResult(parameter)) {
            received[k].isObject = true;
            value.vt = VT_BYREF | VT_DISPATCH;
            value.ppdispVal = received[k].object.Out();
        } else if (IsTextOut(parameter) &&
                   (original == nullptr || original->vt != (VT_BYREF | VT_BSTR))) {
            // Only remembered here; the caller's variant is left untouched until the call has
            // succeeded.
            if (original != nullptr && original->vt == (VT_BYREF | VT_VARIANT))
                received[k].target = original->pvarVal;
            value.vt = VT_BYREF | VT_BSTR;
            value.pbstrVal = received[k].text.Out();
        } else {
            // NeedsReceiving has turned away calls that leave out any other parameter, so original
            // is not null here. The copy is shallow: the caller still owns the contents, and
            // values is not cleared.
            value = *original;
        }
    }
    DISPPARAMS adapted{values.data(), nullptr, declared, 0};
    const HRESULT hr =
        DispInvoke(object, info, id, flags, &adapted, result, exception, badArgument);
    for (Received& parameter : received) {
        if (parameter.isObject) {
            if (SUCCEEDED(hr) && result != nullptr) {
                // Releases whatever DispInvoke left in the result before the object takes its
                // place. Detach then passes the reference to the caller.
                VariantClear(result);
                result->vt = VT_DISPATCH;
                result->pdispVal = parameter.object.Detach();
            }
        } else if (parameter.target != nullptr && SUCCEEDED(hr)) {
            // The script variable's old value has to be released before it is overwritten, or it
            // would leak. After a failed call the variable keeps that value.
            VariantClear(parameter.target);
            parameter.target->vt = VT_BSTR;
            parameter.target->bstrVal = parameter.text.Detach();
        }
    }
    return hr;
}

}  // namespace DWFAutomation
