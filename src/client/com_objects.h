// The component's objects as its own tools hold and make them: the class identities from
// the interface table, and new objects from the module's class factories, as any client
// of the module gets them. They are held by the component's handles (util/com_handles.h).
#pragma once

#include "automation/class_info.h"
#include "automation/com_interfaces.h"
#include "client/com_failure.h"
#include "platform/com.h"
#include "util/com_handles.h"

namespace PlintaryClient {

using DWFUtil::Bstr;
using DWFUtil::ComRef;

// The CLSID and IID of the class that implements Interface, from the interface table.
template <class Interface>
struct Identity;

#define PLINTARY_CLIENT_IDENTITY(kind, Class, Interface, Model, clsidText, iidText, ...)           \
    template <>                                                                                    \
    struct Identity<Interface> {                                                                   \
        static constexpr CLSID clsid = DWFAutomation::GuidFromText(clsidText);                     \
        static constexpr IID iid = DWFAutomation::GuidFromText(iidText);                           \
    };
PLINTARY_CLASSES(PLINTARY_CLIENT_IDENTITY)
#undef PLINTARY_CLIENT_IDENTITY

// A new object of the class behind Interface, made by the module's class factory.
HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object);

template <class Interface>
ComRef<Interface> CreateObject() {
    ComRef<Interface> object;
    Check(CreateFromFactory(Identity<Interface>::clsid, Identity<Interface>::iid,
                            reinterpret_cast<void**>(object.Out())));
    return object;
}

}  // namespace PlintaryClient
