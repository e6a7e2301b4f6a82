// The type library's description of an interface, for late-bound calls on Windows, where
// the system's dispatch functions call the members through the vtable as the library
// describes them.
#pragma once

#include "platform/com.h"

namespace DWFAutomation {

// The type information of the interface with this IID from the library built into the
// module (loaded once, kept while the module is loaded); the pointer is borrowed.
HRESULT InterfaceTypeInfo(REFIID iid, ITypeInfo** info);

// A late-bound call through the type information, as the system's DispInvoke makes it,
// except for parameters that a script cannot hand over as the library declares them:
// - a text out parameter left out, passed by value, or as a reference to a variant (how
//   script variables travel) is received into a text of our own, which is stored into the
//   variant referred to, or dropped;
// - a last object parameter without direction marks, left out, is received as the call's
//   result, as every other object result is.
HRESULT InvokeThroughTypeInfo(void* object, ITypeInfo* info, DISPID id, WORD flags,
                              DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                              UINT* badArgument);

}  // namespace DWFAutomation
