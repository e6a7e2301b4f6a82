// The frame every automation object shares: reference counting, the interfaces it answers
// (IUnknown, IDispatch, its own, ISupportErrorInfo), late-bound calls (through the type
// library on Windows, through the interface's dispatch table elsewhere), and the module's
// count of live objects.
#pragma once

#include "automation/class_info.h"
#if defined(_WIN32)
#include "automation/type_info.h"
#else
#include "automation/dispatch.h"
#endif
#include "platform/com_object.h"
#include "util/com_handles.h"

#include <new>
#include <utility>

namespace DWFAutomation {

// Live objects and class-factory locks, which decide whether the module may be unloaded.
void ObjectCreated();
void ObjectDestroyed();
long LiveObjects();
void LockModule(bool lock);
long ModuleLocks();

// Derived classes supply the members of Interface itself; this frame answers the rest. Interface
// and ISupportErrorInfo each bring their own IUnknown base, so the object must be cast to one of
// them before it leaves as an interface pointer.
template <class Interface>
class AutomationObject
    : public Platform::ComObject<AutomationObject<Interface>, Platform::Counting::Plain, Interface,
                                 ISupportErrorInfo> {
public:
    // Gives the base that matches the IID, or null when neither list holds it. IUnknown is listed
    // only with Interface, so a client gets the same IUnknown pointer whichever base it asks
    // through; COM clients compare that pointer to tell whether two interfaces belong to one
    // object.
    void* InterfaceFor(REFIID riid) {
        if (void* own = Platform::Either<Interface>(this, riid,
                                                    {&IID_IUnknown, &IID_IDispatch, &Info().iid}))
            return own;
        return Platform::Either<ISupportErrorInfo>(this, riid, {&IID_ISupportErrorInfo});
    }

#if defined(_WIN32)
    // Late-bound calls go through the type library, so clients see exactly its members.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        const HRESULT hr = InterfaceTypeInfo(Info().iid, info);
        // InterfaceTypeInfo lends its pointer: GetIDsOfNames and Invoke use it without releasing
        // it. Here it goes to a client that will call Release, so it needs a reference of its own.
        if (SUCCEEDED(hr)) (*info)->AddRef();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (!IsEqualIID(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = nullptr;
        const HRESULT hr = InterfaceTypeInfo(Info().iid, &info);
        return FAILED(hr) ? hr : DispGetIDsOfNames(info, names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID reserved, LCID, WORD flags,
                                     DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override {
        if (!IsEqualIID(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* info = nullptr;
        const HRESULT hr = InterfaceTypeInfo(Info().iid, &info);
        if (FAILED(hr)) return hr;
        // The type information describes Interface, so the call needs the pointer to that base.
        return InvokeThroughTypeInfo(static_cast<Interface*>(this), info, id, flags, arguments,
                                     result, exception, badArgument);
    }
#else
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        // GetTypeInfoCount reports 0 here, so no index is valid; the out pointer is still cleared
        // for callers that ignore the returned code.
        if (info != nullptr) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        size_t memberCount = 0;
        // The static type of the pointer picks the DispatchMembers overload, and with it the table
        // of this interface.
        const DispatchMember* members = DispatchMembers(static_cast<Interface*>(this), memberCount);
        return FindDispatchIds(members, memberCount, names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID reserved, LCID, WORD flags,
                                     DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override {
        if (!IsEqualIID(reserved, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
        size_t memberCount = 0;
        const DispatchMember* members = DispatchMembers(static_cast<Interface*>(this), memberCount);
        // The invokers cast the IDispatch pointer back down to Interface, so it must come from
        // that same base.
        return InvokeMember(members, memberCount, static_cast<Interface*>(this), id, flags,
                            arguments, result, exception, badArgument);
    }
#endif

    // S_FALSE is a success code too, so a caller must compare with S_OK instead of using
    // SUCCEEDED.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return IsEqualIID(riid, Info().iid) ? S_OK : S_FALSE;
    }

    static const ClassInfo& Info() { return ClassOf<Interface>(); }

protected:
    // The first reference is NewObject's.
    AutomationObject() : AutomationObject::ComObject(0) { ObjectCreated(); }
    // Also runs when a derived constructor throws, since this base is complete by then, so each
    // ObjectCreated keeps its matching ObjectDestroyed.
    ~AutomationObject() override { ObjectDestroyed(); }
};

// A new object and the first reference to it, or none when there is no memory for it.
template <class Object, class... Args>
DWFUtil::ComRef<Object> NewObject(Args&&... args) {
    // The nothrow form covers only the object's own memory; an exception from the constructor
    // still reaches the caller.
    Object* object = new (std::nothrow) Object(std::forward<Args>(args)...);
    return object == nullptr ? DWFUtil::ComRef<Object>() : DWFUtil::ComRef<Object>::Retain(*object);
}

}  // namespace DWFAutomation
