// The command line as an automation client of the component: owning handles for interface
// pointers and BSTRs, the class identities from the interface table, getting objects from
// the module's class factories, and failures with their error information.
#pragma once

#include "automation/class_info.h"
#include "automation/com_interfaces.h"
#include "platform/com.h"
#include "util/com_handles.h"

#include <stdexcept>
#include <string>

namespace PlintaryCli {

template <class T>
using ComRef = DWFUtil::ComRef<T>;
using Text = DWFUtil::Bstr;

inline std::string Utf8OfBstr(BSTR text) { return DWFUtil::Bstr::Utf8Of(text); }

// A failed call: its COM code, the description its error information gave, and the
// detail the component offered beside it (the file or entry and the reason), if any.
class ComFailure : public std::runtime_error {
public:
    ComFailure(HRESULT code, const std::string& description, const std::string& detail = std::string());
    HRESULT Code() const { return code_; }
    const std::string& Description() const { return description_; }
    const std::string& Detail() const { return detail_; }

private:
    HRESULT code_;
    std::string description_;
    std::string detail_;
};

// The failure of a call that answered code, described by the calling thread's error
// information; to be taken before any further call replaces that.
ComFailure FailureOf(HRESULT code);
// Throws FailureOf(code) for a failure code.
void Check(HRESULT code);

// "MESSAGE (0xHHHHHHHH)", then ": DETAIL" when there is one.
std::string FailureText(const ComFailure& failure);

// The CLSID and IID of the class that implements Interface, from the interface table.
template <class Interface>
struct Identity;

#define PLINTARY_CLI_IDENTITY(kind, Class, Interface, Model, clsidText, iidText, ...) \
    template <>                                                                     \
    struct Identity<Interface> {                                                    \
        static constexpr CLSID clsid = DWFAutomation::GuidFromText(clsidText);      \
        static constexpr IID iid = DWFAutomation::GuidFromText(iidText);            \
    };
PLINTARY_CLASSES(PLINTARY_CLI_IDENTITY)
#undef PLINTARY_CLI_IDENTITY

// A new object of the class behind Interface, made by the module's class factory.
HRESULT CreateFromFactory(REFCLSID clsid, REFIID iid, void** object);

template <class Interface>
ComRef<Interface> CreateObject() {
    ComRef<Interface> object;
    Check(CreateFromFactory(Identity<Interface>::clsid, Identity<Interface>::iid,
                            reinterpret_cast<void**>(object.Out())));
    return object;
}

}  // namespace PlintaryCli
