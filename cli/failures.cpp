#include "failures.h"

#include "commands.h"
#include "library_failure.h"
#include "output_files.h"
#include "package_input.h"
#include "run_files.h"

#include <plintary/plintary.hpp>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

namespace PlintaryCli {

namespace {

// What a failure says and the exit status it gives; the message is empty when nothing is
// to be printed.
struct Described {
    std::string message;
    int status;
};

// A failure of the library's kind that the command line met itself, told by its code.
Described ByCode(HRESULT code) { return {CodedText(code, PlintaryResultText(code), ""), 1}; }

Described Describe() {
    LibraryFailureLine library;
    if (CurrentLibraryFailure(library)) return {library.text, library.status};
    try {
        throw;
    } catch (const UsageError& failure) {
        return {failure.what(), 2};
    } catch (const OutputError& failure) {
        // Whoever read the output has gone: end quietly, as a pipeline expects.
        if (failure.Error() == EPIPE) return {failure.what(), -SIGPIPE};
        return {failure.what(), 1};
    } catch (const std::bad_alloc&) {
        return ByCode(PLINTARY_E_Out_Of_Memory_Error);
    } catch (const std::exception& failure) {
        // The command line's own, which says what it could not do and why.
        return {failure.what(), 1};
    } catch (...) {
        return ByCode(PLINTARY_E_Internal_Error);
    }
}

const char* OutOfMemoryText() { return PlintaryResultText(PLINTARY_E_Out_Of_Memory_Error); }

void EndUncaught() {
    if (std::current_exception()) ReportFailure();
    RunFiles::Instance().RemoveAllForGood();
    std::abort();
}

}  // namespace

int ReportFailure() noexcept {
    try {
        const Described failure = Describe();
        if (failure.status != -SIGPIPE)
            std::fprintf(stderr, "plintary: %s\n", ShownAsGiven(failure.message).c_str());
        return failure.status;
    } catch (...) {
        // Not even the line could be made, for want of memory: one made without any.
        std::fprintf(stderr, "plintary: %s (0x%08X)\n", OutOfMemoryText(),
                     static_cast<unsigned>(PLINTARY_E_Out_Of_Memory_Error));
        return 1;
    }
}

std::string FailureMessage() {
    try {
        return ShownAsGiven(Describe().message);
    } catch (...) {
        return OutOfMemoryText();
    }
}

void ReportUncaughtFailures() { std::set_terminate(EndUncaught); }

}  // namespace PlintaryCli
