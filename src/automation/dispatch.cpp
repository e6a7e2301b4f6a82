/*
 * Serves late-bound callers: it turns member names into DISPIDs and runs a member by its DISPID.
 * InvokeMember finds the table entry and calls its invoker, which uses the helpers in the Dispatch
 * namespace to check and convert arguments, calls the real method and stores the result. A failure
 * other than an argument error is then moved into the caller's exception record, with the text
 * taken from the thread's error object.
 */
#include "automation/dispatch.h"

namespace DWFAutomation {

namespace {

// Only ASCII letters are folded, so the result does not depend on the locale. A shorter name fails
// at its terminator: "Nam" against "name" compares 0 with 'e'.
bool SameNameIgnoringCase(const OLECHAR* wide, const char* ascii) {
    for (;; ++wide, ++ascii) {
        OLECHAR a = *wide;
        char b = *ascii;
        if (a >= 'A' && a <= 'Z') a = static_cast<OLECHAR>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != static_cast<unsigned char>(b)) return false;
        if (a == 0) return true;
    }
}

const DispatchMember* Find(const DispatchMember* members, size_t count, DISPID id) {
    for (size_t i = 0; i < count; ++i)
        if (members[i].dispid == id) return &members[i];
    return nullptr;
}

// The positional argument at a position counted from the first; arguments arrive last
// first, after the named ones.
VARIANTARG* Positional(DISPPARAMS* arguments, UINT position) {
    if (arguments == nullptr) return nullptr;
    const UINT positional = arguments->cArgs - arguments->cNamedArgs;
    if (position >= positional) return nullptr;
    // With three arguments of which one is named, rgvarg[0] is the named one, position 0 is
    // rgvarg[2] and position 1 is rgvarg[1].
    return &arguments->rgvarg[arguments->cArgs - 1 - position];
}

void FillException(EXCEPINFO* exception, HRESULT code) {
    *exception = EXCEPINFO{};
    exception->scode = code;
    DWFUtil::ComRef<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, a success code, when there is no error object, hence the
    // comparison with S_OK. It also clears the thread's error object, so the text can be fetched
    // once.
    if (GetErrorInfo(0, info.Out()) != S_OK || !info) return;
    info->GetSource(&exception->bstrSource);
    info->GetDescription(&exception->bstrDescription);
}

}  // namespace

HRESULT FindDispatchIds(const DispatchMember* members, size_t count, LPOLESTR* names,
                        UINT nameCount, DISPID* ids) {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    if (nameCount == 0) return S_OK;
    HRESULT hr = S_OK;
    ids[0] = DISPID_UNKNOWN;
    for (size_t i = 0; i < count && names[0] != nullptr; ++i) {
        if (SameNameIgnoringCase(names[0], members[i].name)) {
            ids[0] = members[i].dispid;
            break;
        }
    }
    if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    // Asking for a member and one parameter therefore fails as a whole with DISP_E_UNKNOWNNAME,
    // although ids[0] may hold a valid DISPID.
    for (UINT i = 1; i < nameCount; ++i) {
        ids[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT InvokeMember(const DispatchMember* members, size_t count, IDispatch* self, DISPID id,
                     WORD flags, DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                     UINT* badArgument) {
    const DispatchMember* member = Find(members, count, id);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (badArgument != nullptr) *badArgument = 0;
    // The result is purely an output, so it is initialised without freeing earlier content; a
    // member that fails before setting it leaves VT_EMPTY.
    if (result != nullptr) VariantInit(result);
    const HRESULT hr = member->invoke(self, flags, arguments, result);
    // Argument errors keep their own codes so the caller can tell a bad call from a member that
    // failed. Without an exception record the member's code is returned directly, as there is
    // nowhere else to put it.
    if (SUCCEEDED(hr) || exception == nullptr || hr == DISP_E_BADPARAMCOUNT ||
        hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)
        return hr;
    FillException(exception, hr);
    return DISP_E_EXCEPTION;
}

namespace Dispatch {

HRESULT ExpectArguments(DISPPARAMS* arguments, UINT count) {
    const UINT given = arguments == nullptr ? 0 : arguments->cArgs - arguments->cNamedArgs;
    return given == count ? S_OK : DISP_E_BADPARAMCOUNT;
}

HRESULT TextArgument(DISPPARAMS* arguments, UINT position, DWFUtil::Bstr& text) {
    text = DWFUtil::Bstr();
    VARIANTARG* argument = Positional(arguments, position);
    if (argument == nullptr) return DISP_E_PARAMNOTFOUND;
    VARIANT converted;
    VariantInit(&converted);
    // Converting into a separate variant leaves the caller's argument untouched. Adopt then takes
    // over the new string, so the variant must not be cleared as well.
    const HRESULT hr = VariantChangeType(&converted, argument, 0, VT_BSTR);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    text = DWFUtil::Bstr::Adopt(converted.bstrVal);
    return S_OK;
}

HRESULT LongArgument(DISPPARAMS* arguments, UINT position, LONG& value) {
    VARIANTARG* argument = Positional(arguments, position);
    if (argument == nullptr) return DISP_E_PARAMNOTFOUND;
    VARIANT converted;
    VariantInit(&converted);
    // Text such as "12" is accepted and gives 12. A VT_I4 variant owns nothing, so it needs no
    // clearing.
    if (FAILED(VariantChangeType(&converted, argument, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    value = converted.lVal;
    return S_OK;
}

HRESULT PutValue(DISPPARAMS* arguments, DWFUtil::Bstr& text) {
    text = DWFUtil::Bstr();
    if (arguments == nullptr || arguments->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // Automation passes the value of a property put as a named argument with DISPID_PROPERTYPUT,
    // so Positional would not find it.
    if (arguments->cNamedArgs != 1 || arguments->rgdispidNamedArgs == nullptr ||
        arguments->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_PARAMNOTFOUND;
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, &arguments->rgvarg[0], 0, VT_BSTR)))
        return DISP_E_TYPEMISMATCH;
    text = DWFUtil::Bstr::Adopt(converted.bstrVal);
    return S_OK;
}

BSTR* OutTextArgument(DISPPARAMS* arguments, UINT position, VARIANT*& variantTarget) {
    variantTarget = nullptr;
    VARIANTARG* argument = Positional(arguments, position);
    if (argument == nullptr) return nullptr;
    // The type must match exactly. For a variant target the return value is still null, so callers
    // have to look at variantTarget too.
    if (argument->vt == (VT_BYREF | VT_BSTR)) return argument->pbstrVal;
    if (argument->vt == (VT_BYREF | VT_VARIANT)) variantTarget = argument->pvarVal;
    return nullptr;
}

// Ownership moves to the caller's variant; without one, the by-value parameter frees the text on
// return.
void SetResult(VARIANT* result, DWFUtil::Bstr text) {
    if (result == nullptr) return;
    result->vt = VT_BSTR;
    result->bstrVal = text.Detach();
}

void SetResult(VARIANT* result, LONG value) {
    if (result == nullptr) return;
    result->vt = VT_I4;
    result->lVal = value;
}

void SetResult(VARIANT* result, DWFUtil::ComRef<IDispatch> object) {
    if (result == nullptr) return;
    result->vt = VT_DISPATCH;
    result->pdispVal = object.Detach();
}

}  // namespace Dispatch

}  // namespace DWFAutomation
