// Late-bound calls: each interface's members by name and DISPID, made from the interface
// table, and the conversion of Invoke's arguments and results for each kind of member.
#pragma once

#include "automation/com_interfaces.h"
#include "util/com_handles.h"

#include <cstddef>
#include <utility>

namespace DWFAutomation {

struct DispatchMember {
    DISPID dispid;
    const char* name;
    HRESULT (*invoke)(IDispatch* self, WORD flags, DISPPARAMS* arguments, VARIANT* result);
};

// The members of each interface, in DISPID order.
#define PLINTARY_DECLARE_DISPATCH_MEMBERS(kind, Class, Interface, ...)                             \
    const DispatchMember* DispatchMembers(const Interface*, size_t& count);
PLINTARY_CLASSES(PLINTARY_DECLARE_DISPATCH_MEMBERS)
#undef PLINTARY_DECLARE_DISPATCH_MEMBERS

// The DISPIDs of the names (only the member name; parameter names are unknown).
HRESULT FindDispatchIds(const DispatchMember* members, size_t count, LPOLESTR* names,
                        UINT nameCount, DISPID* ids);
// Calls the member; a failure the member reported comes back as DISP_E_EXCEPTION with its
// error information in the exception record when the caller gave one.
HRESULT InvokeMember(const DispatchMember* members, size_t count, IDispatch* self, DISPID id,
                     WORD flags, DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                     UINT* badArgument);

// Argument and result conversions shared by the invokers.
namespace Dispatch {

// The argument at a position counted from the first, as text (the caller frees it).
HRESULT TextArgument(DISPPARAMS* arguments, UINT position, DWFUtil::Bstr& text);
HRESULT LongArgument(DISPPARAMS* arguments, UINT position, LONG& value);
// The value of a property put.
HRESULT PutValue(DISPPARAMS* arguments, DWFUtil::Bstr& text);
// Where an out argument wants its text: the BSTR it refers to, or none.
BSTR* OutTextArgument(DISPPARAMS* arguments, UINT position, VARIANT*& variantTarget);
// The result goes into the caller's variant, or is dropped when there is none.
void SetResult(VARIANT* result, DWFUtil::Bstr text);
void SetResult(VARIANT* result, LONG value);
void SetResult(VARIANT* result, DWFUtil::ComRef<IDispatch> object);
HRESULT ExpectArguments(DISPPARAMS* arguments, UINT count);

}  // namespace Dispatch

template <class I>
struct Invokers {
    template <HRESULT (STDMETHODCALLTYPE I::*Get)(BSTR*), HRESULT (STDMETHODCALLTYPE I::*Put)(BSTR)>
    static HRESULT Property(IDispatch* self, WORD flags, DISPPARAMS* arguments, VARIANT* result) {
        I* object = static_cast<I*>(self);
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            DWFUtil::Bstr value;
            const HRESULT hr = Dispatch::PutValue(arguments, value);
            return SUCCEEDED(hr) ? (object->*Put)(value.get()) : hr;
        }
        HRESULT hr = Dispatch::ExpectArguments(arguments, 0);
        if (FAILED(hr)) return hr;
        DWFUtil::Bstr text;
        hr = (object->*Get)(text.Out());
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, std::move(text));
        return hr;
    }

    template <class Child, HRESULT (STDMETHODCALLTYPE I::*Member)(Child**)>
    static HRESULT ObjectResult(IDispatch* self, WORD, DISPPARAMS* arguments, VARIANT* result) {
        HRESULT hr = Dispatch::ExpectArguments(arguments, 0);
        if (FAILED(hr)) return hr;
        DWFUtil::ComRef<Child> child;
        hr = (static_cast<I*>(self)->*Member)(child.Out());
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, std::move(child));
        return hr;
    }

    template <class Child, HRESULT (STDMETHODCALLTYPE I::*Member)(LONG, Child**)>
    static HRESULT IndexedObjectResult(IDispatch* self, WORD, DISPPARAMS* arguments,
                                       VARIANT* result) {
        HRESULT hr = Dispatch::ExpectArguments(arguments, 1);
        LONG index = 0;
        if (SUCCEEDED(hr)) hr = Dispatch::LongArgument(arguments, 0, index);
        if (FAILED(hr)) return hr;
        DWFUtil::ComRef<Child> child;
        hr = (static_cast<I*>(self)->*Member)(index, child.Out());
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, std::move(child));
        return hr;
    }

    template <HRESULT (STDMETHODCALLTYPE I::*Member)(LONG*)>
    static HRESULT LongResult(IDispatch* self, WORD, DISPPARAMS* arguments, VARIANT* result) {
        HRESULT hr = Dispatch::ExpectArguments(arguments, 0);
        if (FAILED(hr)) return hr;
        LONG value = 0;
        hr = (static_cast<I*>(self)->*Member)(&value);
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, value);
        return hr;
    }

    template <HRESULT (STDMETHODCALLTYPE I::*Member)(BSTR, BSTR*)>
    static HRESULT TextToText(IDispatch* self, WORD, DISPPARAMS* arguments, VARIANT* result) {
        HRESULT hr = Dispatch::ExpectArguments(arguments, 1);
        DWFUtil::Bstr text;
        if (SUCCEEDED(hr)) hr = Dispatch::TextArgument(arguments, 0, text);
        if (FAILED(hr)) return hr;
        DWFUtil::Bstr answer;
        hr = (static_cast<I*>(self)->*Member)(text.get(), answer.Out());
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, std::move(answer));
        return hr;
    }

    template <class Data, HRESULT (STDMETHODCALLTYPE I::*Member)(BSTR, Data**)>
    static HRESULT TextToObject(IDispatch* self, WORD, DISPPARAMS* arguments, VARIANT* result) {
        HRESULT hr = Dispatch::ExpectArguments(arguments, 1);
        DWFUtil::Bstr text;
        if (SUCCEEDED(hr)) hr = Dispatch::TextArgument(arguments, 0, text);
        if (FAILED(hr)) return hr;
        DWFUtil::ComRef<Data> data;
        hr = (static_cast<I*>(self)->*Member)(text.get(), data.Out());
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, std::move(data));
        return hr;
    }

    // The out text is optional for late-bound callers: without a variable to receive it,
    // it is dropped.
    template <class Data, HRESULT (STDMETHODCALLTYPE I::*Member)(BSTR*, Data**)>
    static HRESULT OutTextToObject(IDispatch* self, WORD, DISPPARAMS* arguments, VARIANT* result) {
        if (arguments != nullptr && arguments->cArgs > 1) return DISP_E_BADPARAMCOUNT;
        VARIANT* variantTarget = nullptr;
        BSTR* textTarget = Dispatch::OutTextArgument(arguments, 0, variantTarget);
        DWFUtil::Bstr text;
        DWFUtil::ComRef<Data> data;
        const HRESULT hr = (static_cast<I*>(self)->*Member)(text.Out(), data.Out());
        if (textTarget != nullptr) {
            SysFreeString(*textTarget);
            *textTarget = text.Detach();
        } else if (variantTarget != nullptr) {
            VariantClear(variantTarget);
            variantTarget->vt = VT_BSTR;
            variantTarget->bstrVal = text.Detach();
        }
        if (SUCCEEDED(hr)) Dispatch::SetResult(result, std::move(data));
        return hr;
    }

    template <HRESULT (STDMETHODCALLTYPE I::*Member)()>
    static HRESULT NoArguments(IDispatch* self, WORD, DISPPARAMS* arguments, VARIANT*) {
        const HRESULT hr = Dispatch::ExpectArguments(arguments, 0);
        return FAILED(hr) ? hr : (static_cast<I*>(self)->*Member)();
    }
};

}  // namespace DWFAutomation
