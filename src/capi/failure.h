// How the C entry's jobs fail inside: a code and the message the command line would print
// for it, which the entry keeps as the thread's last error.
#pragma once

#include "platform/com.h"
#include "util/dwf_result.h"

#include <string>

namespace PlintaryCEntry {

struct Failure {
    HRESULT code;
    std::string message;
};

// A failed call of the component: its code and the description of the error information
// it left ("no error information" when it left none), to be taken before any further call
// replaces that.
Failure FailureOf(HRESULT code);
// Throws FailureOf(code) for a failure code.
void Check(HRESULT code);
// A library result code, described by its message text.
Failure ResultFailure(DWF::DwfResult::Enum code);

}  // namespace PlintaryCEntry
