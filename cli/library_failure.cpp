/*
 * Turns a library failure into the error line's text and an exit status. CurrentLibraryFailure
 * rethrows the exception being handled to learn its type, and LineOf then picks the wording and
 * status.
 */
#include "library_failure.h"

#include <plintary/plintary.hpp>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlintaryCli {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the end.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The component's own failures carry the name of their code as their message.
bool DescribedByCode(const plintary::Error& failure) {
    const char* name = PlintaryResultText(failure.code());
    return failure.message().empty() || (name != nullptr && failure.message() == name);
}

}  // namespace

std::string CodedText(int32_t code, const std::string& message, const std::string& detail) {
    char hex[16];
    // The cast prints a negative code as its 32-bit pattern: -1 gives 0xFFFFFFFF.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    std::string text = (message.empty() ? "no error information" : message) + " (" + hex + ")";
    if (!detail.empty()) text += ": " + detail;
    return text;
}

LibraryFailureLine LineOf(const plintary::Error& failure) {
    // Tested before the code is looked at, so E_INVALIDARG with an empty message gives 1, not 2.
    if (DescribedByCode(failure))
        return {CodedText(failure.code(), failure.message(), failure.detail()), 1};
    // A closed pipe is known only by the message's ending, which must match strerror's text for
    // EPIPE.
    const bool gone = failure.code() == PLINTARY_E_File_Write_Error &&
                      EndsWith(failure.message(), std::string(": ") + std::strerror(EPIPE));
    if (gone) return {failure.message(), -SIGPIPE};
    return {failure.message(), failure.code() == E_INVALIDARG ? 2 : 1};
}

bool CurrentLibraryFailure(LibraryFailureLine& line) {
    try {
        // Valid only while an exception is being handled; with none, a bare throw ends the
        // process.
        throw;
    } catch (const plintary::Error& failure) {
        line = LineOf(failure);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace PlintaryCli
