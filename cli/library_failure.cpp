#include "library_failure.h"

#include <plintary/plintary.hpp>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlintaryCli {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The component's own failures carry the name of their code as their message.
bool DescribedByCode(const plintary::Error& failure) {
    const char* name = PlintaryResultText(failure.code());
    return failure.message().empty() || (name != nullptr && failure.message() == name);
}

std::string CodeText(const plintary::Error& failure) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.code()));
    const std::string description =
        failure.message().empty() ? "no error information" : failure.message();
    std::string text = description + " (" + code + ")";
    if (!failure.detail().empty()) text += ": " + failure.detail();
    return text;
}

}  // namespace

LibraryFailureLine LineOf(const plintary::Error& failure) {
    if (DescribedByCode(failure)) return {CodeText(failure), 1};
    const bool gone = failure.code() == PLINTARY_E_File_Write_Error &&
                      EndsWith(failure.message(), std::string(": ") + std::strerror(EPIPE));
    if (gone) return {failure.message(), -SIGPIPE};
    return {failure.message(), failure.code() == E_INVALIDARG ? 2 : 1};
}

bool CurrentLibraryFailure(LibraryFailureLine& line) {
    try {
        throw;
    } catch (const plintary::Error& failure) {
        line = LineOf(failure);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace PlintaryCli
