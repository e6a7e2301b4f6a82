#include "failures.h"

#include "com_client.h"
#include "commands.h"
#include "library_failure.h"
#include "package_input.h"
#include "run_files.h"
#include "client/edm_json_client.h"
#include "inspect/tree_source.h"
#include "json/data_fault.h"
#include "util/dwf_result.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace PlintaryCli {

namespace {

// What a failure says and the exit status it gives; the message is empty when nothing is
// to be printed.
struct Described {
    std::string message;
    int status;
};

// The component's failures, with their code; a copy of a package from a pipe is called by
// what it was read from.
Described ComponentFailure() { return {FailureText(PlintaryClient::CurrentFailure()), 1}; }

Described Describe() {
    LibraryFailureLine library;
    if (CurrentLibraryFailure(library)) return {library.text, library.status};
    try {
        throw;
    } catch (const UsageError& failure) {
        return {failure.what(), 2};
    } catch (const DWFJson::DataFault& fault) {
        return {fault.what(), 2};
    } catch (const OutputError& failure) {
        // Whoever read the output has gone: end quietly, as a pipeline expects.
        if (failure.Error() == EPIPE) return {failure.what(), -SIGPIPE};
        return {failure.what(), 1};
    } catch (const ComFailure&) {
        return ComponentFailure();
    } catch (const DWF::DwfError&) {
        return ComponentFailure();
    } catch (const std::bad_alloc&) {
        return ComponentFailure();
    } catch (const std::exception& failure) {
        // The command line's own, which says what it could not do and why.
        return {failure.what(), 1};
    } catch (...) {
        return ComponentFailure();
    }
}

const char* OutOfMemoryText() {
    return DWF::DwfResult::MessageText(DWF::DwfResult::Out_Of_Memory_Error);
}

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
        using DWF::DwfResult;
        std::fprintf(stderr, "plintary: %s (0x%08X)\n", OutOfMemoryText(),
                     static_cast<unsigned>(DwfResult::ComCode(DwfResult::Out_Of_Memory_Error)));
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
