// The detail of a failure beside its error information (plintary/error_detail.h), and its
// reading by the tools built with the component (the command line, the C entry).
#pragma once

#include "platform/com.h"

#include <plintary/error_detail.h>

#include <string>

namespace DWFAutomation {

using ::IErrorDetail;
using ::IID_IErrorDetail;

// What a failed call left as the calling thread's error information: its description and
// the detail beside it, both empty when it left none. Taking it clears it, as
// GetErrorInfo does, so it is to be taken before any further call.
struct ErrorText {
    std::string description;
    std::string detail;
};
ErrorText TakeErrorInformation();

}  // namespace DWFAutomation
