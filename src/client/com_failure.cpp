/*
 * Carries a failed component call as an exception, built from the calling thread's error
 * information or from a library error, and formats it as one line of text.
 */
#include "client/com_failure.h"

#include "automation/error_detail.h"

#include <cstdio>

namespace PlintaryClient {

// what() gives the description alone; the detail has to be asked for separately.
ComFailure::ComFailure(HRESULT code, const std::string& description, const std::string& detail)
    : std::runtime_error(description), code_(code), description_(description), detail_(detail) {}

ComFailure FailureOf(HRESULT code) {
    const DWFAutomation::ErrorText text = DWFAutomation::TakeErrorInformation();
    return ComFailure(code, text.description, text.detail);
}

void Check(HRESULT code) {
    if (FAILED(code)) throw FailureOf(code);
}

ComFailure ResultFailure(const DWF::DwfError& failure) {
    return ComFailure(DWF::DwfResult::ComCode(failure.Code()),
                      DWF::DwfResult::MessageText(failure.Code()), failure.Detail());
}

std::string FailureText(const ComFailure& failure) {
    char code[16];
    // The cast prints a negative HRESULT as eight hex digits: E_FAIL without a description or
    // detail gives "no error information (0x80004005)".
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.Code()));
    const std::string description =
        failure.Description().empty() ? "no error information" : failure.Description();
    std::string text = description + " (" + code + ")";
    if (!failure.Detail().empty()) text += ": " + failure.Detail();
    return text;
}

}  // namespace PlintaryClient
