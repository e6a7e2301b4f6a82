// How a failure reaches an automation client: the method returns the COM failure code and
// leaves an error-information object naming the reporting class's interface, its ProgID as
// source and the message text as description; the failure's detail goes beside them
// (error_detail.h).
#pragma once

#include "automation/class_info.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <new>
#include <string>
#include <string_view>

namespace DWFAutomation {

// InitParser of a package that this component did not write fails with this code; its
// detail, where the caller can say, names the property.
constexpr DWF::DwfResult::Enum kForeignPackage =
    DWF::DwfResult::Target_Dwf_File_Format_Not_Match_GorvexWrapper;

// Reports a failure of the library; returns its code's COM failure code.
HRESULT ReportFailure(const ClassInfo& reporter, const DWF::DwfError& failure);
// Reports a failure code of the automation layer's own with its message text.
HRESULT ReportFailure(const ClassInfo& reporter, HRESULT code, const char* text,
                      std::string_view detail = std::string_view());

// Runs an automation member's body and turns what it throws into a reported failure, so
// no exception crosses the COM boundary.
template <class Body>
HRESULT Guarded(const ClassInfo& reporter, Body&& body) {
    try {
        return body();
    } catch (const DWF::DwfError& failure) {
        return ReportFailure(reporter, failure);
    } catch (const std::bad_alloc&) {
        return ReportFailure(reporter, DWF::DwfResult::Out_Of_Memory_Error);
    } catch (...) {
        return ReportFailure(reporter, DWF::DwfResult::Internal_Error);
    }
}

}  // namespace DWFAutomation
