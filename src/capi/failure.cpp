/*
 * Turns a failed call's code, or a library error, into the Failure that the C entry's jobs throw,
 * with the texts that go with it.
 */
#include "capi/failure.h"

#include "automation/error_detail.h"

namespace PlintaryCEntry {

Failure FailureOf(HRESULT code) {
    DWFAutomation::ErrorText text = DWFAutomation::TakeErrorInformation();
    // A failure without a description still carries a message.
    if (text.description.empty()) text.description = "no error information";
    return {code, std::move(text.description), std::move(text.detail)};
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

Failure ResultFailure(const DWF::DwfError& failure) {
    return {DWF::DwfResult::ComCode(failure.Code()), DWF::DwfResult::MessageText(failure.Code()), failure.Detail()};
}

}  // namespace PlintaryCEntry
