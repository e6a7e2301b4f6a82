// How the C entry's jobs fail inside: a code, the message the command line would print for
// it and the detail it would print after the code, which the entry keeps as the thread's
// last error.
#pragma once

#include "platform/com.h"
#include "util/dwf_error.h"

#include <string>
#include <utility>

namespace PlintaryCEntry {

struct Failure {
    Failure(HRESULT failureCode, std::string text, std::string failureDetail = std::string())
        : code(failureCode), message(std::move(text)), detail(std::move(failureDetail)) {}

    HRESULT code;
    std::string message;
    std::string detail;
};

// A failed call of the component: its code, the description of the error information it
// left ("no error information" when it left none) and the detail beside it, to be taken
// before any further call replaces that.
Failure FailureOf(HRESULT code);
// Throws FailureOf(code) for a failure code.
void Check(HRESULT code);
// A failure of the library, described by its code's message text.
Failure ResultFailure(const DWF::DwfError& failure);

}  // namespace PlintaryCEntry
