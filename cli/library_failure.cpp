#include "library_failure.h"

#include <plintary/plintary.hpp>

#include <cstdio>

namespace PlintaryCli {

namespace {

// A file that cannot be read or written, told by a sentence of its own ("cannot write OUT:
// reason") rather than by the code's name.
bool InOwnWords(const plintary::Error& failure) {
    return (failure.code() == PLINTARY_E_File_Write_Error ||
            failure.code() == PLINTARY_E_FILE_OPEN_Error) &&
           failure.message().find(' ') != std::string::npos;
}

LibraryFailureLine Describe(const plintary::Error& failure) {
    if (failure.code() == E_INVALIDARG) return {failure.message(), 2};
    if (InOwnWords(failure)) return {failure.message(), 1};
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.code()));
    const std::string message =
        failure.message().empty() ? "no error information" : failure.message();
    std::string text = message + " (" + code + ")";
    if (!failure.detail().empty()) text += ": " + failure.detail();
    return {text, 1};
}

}  // namespace

bool CurrentLibraryFailure(LibraryFailureLine& line) {
    try {
        throw;
    } catch (const plintary::Error& failure) {
        line = Describe(failure);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace PlintaryCli
