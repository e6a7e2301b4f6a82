// The automation interfaces, declared from the interface table: each interface derives
// from IDispatch and has its members in DISPID order, a property taking two slots, read
// before write.
#pragma once

#include "automation/interface_table.h"
#include "platform/com.h"

// Members below take pointers to other interfaces, such as Child** and Data**, and a row may name
// an interface that is declared only further down the table. A pointer needs no complete type, so
// naming them all first makes the row order irrelevant to the compiler. The trailing dots absorb
// the columns this expansion does not use.
#define PLINTARY_FORWARD_INTERFACE(kind, Class, Interface, ...) struct Interface;
// This has to run before the table is expanded again into full declarations. There, the kind of
// each member is pasted into a macro name, so PROP selects PLINTARY_DECLARE_PROP. The table's
// member order becomes the vtable order: after the three slots of IUnknown and the four of
// IDispatch, a first member of kind PROP has its getter at slot 7 and its setter at slot 8,
// counting from 0. Moving or inserting a member shifts the later slots and breaks clients compiled
// against the old layout. The protected destructor is not virtual, so it takes no slot.
PLINTARY_CLASSES(PLINTARY_FORWARD_INTERFACE)
#undef PLINTARY_FORWARD_INTERFACE

#define PLINTARY_DECLARE_PROP(name, a, b, result)                                                  \
    virtual HRESULT STDMETHODCALLTYPE get_##name(BSTR* result) = 0;                                \
    virtual HRESULT STDMETHODCALLTYPE put_##name(BSTR newVal) = 0;
#define PLINTARY_DECLARE_ADD(name, Child, b, result)                                               \
    virtual HRESULT STDMETHODCALLTYPE name(Child** result) = 0;
#define PLINTARY_DECLARE_SET PLINTARY_DECLARE_ADD
#define PLINTARY_DECLARE_GET PLINTARY_DECLARE_ADD
#define PLINTARY_DECLARE_GETAT(name, Child, b, result)                                             \
    virtual HRESULT STDMETHODCALLTYPE name(LONG index, Child** result) = 0;
#define PLINTARY_DECLARE_COUNT(name, a, b, result)                                                 \
    virtual HRESULT STDMETHODCALLTYPE name(LONG* result) = 0;
#define PLINTARY_DECLARE_OUT_TEXT_RESULT_DATA(name, out, Data, result)                             \
    virtual HRESULT STDMETHODCALLTYPE name(BSTR* out, Data** result) = 0;
#define PLINTARY_DECLARE_TEXT_RESULT_TEXT(name, in, b, result)                                     \
    virtual HRESULT STDMETHODCALLTYPE name(BSTR in, BSTR* result) = 0;
#define PLINTARY_DECLARE_TEXT_RESULT_DATA(name, in, Data, result)                                  \
    virtual HRESULT STDMETHODCALLTYPE name(BSTR in, Data** result) = 0;
#define PLINTARY_DECLARE_NO_ARGUMENTS(name, a, b, result)                                          \
    virtual HRESULT STDMETHODCALLTYPE name() = 0;

#define PLINTARY_DECLARE_MEMBER(X, kind, dispid, name, a, b, result)                               \
    PLINTARY_DECLARE_##kind(name, a, b, result)

// The identities have C linkage, as the public plintary/interfaces.h declares them; outside
// Windows the module exports them (module/exports.map).
#if defined(_WIN32)
#define PLINTARY_IDENTITY_EXPORT extern "C"
#else
#define PLINTARY_IDENTITY_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#define PLINTARY_DECLARE_INTERFACE(kind, Class, Interface, ...)                                    \
    struct Interface : IDispatch {                                                                 \
        PLINTARY_MEMBERS_##Interface(PLINTARY_DECLARE_MEMBER, _) protected                         \
            : ~Interface() = default;                                                              \
    };                                                                                             \
    PLINTARY_IDENTITY_EXPORT const IID IID_##Interface;                                            \
    PLINTARY_IDENTITY_EXPORT const CLSID CLSID_##Class;
PLINTARY_CLASSES(PLINTARY_DECLARE_INTERFACE)
#undef PLINTARY_DECLARE_INTERFACE

PLINTARY_IDENTITY_EXPORT const IID LIBID_PlintaryLib;
