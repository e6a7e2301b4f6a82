#include "failures.h"

#include "com_client.h"
#include "commands.h"
#include "package_input.h"
#include "run_files.h"
#include "client/edm_json_client.h"
#include "inspect/tree_source.h"
#include "util/dwf_result.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace PlintaryCli {

namespace {

void PrintLine(const std::string& message) {
    std::fprintf(stderr, "plintary: %s\n", ShownAsGiven(message).c_str());
}

// The component's failures, with their code; a copy of a package from a pipe is called by
// what it was read from.
void PrintComponentFailure() { PrintLine(FailureText(PlintaryClient::CurrentFailure())); }

int Report() {
    try {
        throw;
    } catch (const UsageError& failure) {
        PrintLine(failure.what());
        return 2;
    } catch (const PlintaryClient::DataFault& fault) {
        PrintLine(fault.what());
        return 2;
    } catch (const DWFInspect::DataFault& fault) {
        PrintLine(fault.what());
        return 2;
    } catch (const OutputError& failure) {
        // Whoever read the output has gone: end quietly, as a pipeline expects.
        if (failure.Error() == EPIPE) return -SIGPIPE;
        PrintLine(failure.what());
        return 1;
    } catch (const ComFailure&) {
        PrintComponentFailure();
    } catch (const DWF::DwfError&) {
        PrintComponentFailure();
    } catch (const std::bad_alloc&) {
        PrintComponentFailure();
    } catch (const std::exception& failure) {
        // The command line's own, which says what it could not do and why.
        PrintLine(failure.what());
    } catch (...) {
        PrintComponentFailure();
    }
    return 1;
}

void EndUncaught() {
    if (std::current_exception()) ReportFailure();
    RunFiles::Instance().RemoveAllForGood();
    std::abort();
}

}  // namespace

int ReportFailure() noexcept {
    try {
        return Report();
    } catch (...) {
        // Not even the line could be made, for want of memory: one made without any.
        using DWF::DwfResult;
        std::fprintf(stderr, "plintary: %s (0x%08X)\n",
                     DwfResult::MessageText(DwfResult::Out_Of_Memory_Error),
                     static_cast<unsigned>(DwfResult::ComCode(DwfResult::Out_Of_Memory_Error)));
        return 1;
    }
}

void ReportUncaughtFailures() { std::set_terminate(EndUncaught); }

}  // namespace PlintaryCli
