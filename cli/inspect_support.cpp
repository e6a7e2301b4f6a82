/*
 * Runs the package tools' operations for the command line and turns a DataFault into a UsageError,
 * which ReportFailure answers with exit status 2; other exceptions pass through unchanged.
 */
#include "inspect_support.h"

#include "com_client.h"

#include <cerrno>
#include <cstdio>

namespace PlintaryCli {

void Inspecting(const std::function<void()>& operation) {
    try {
        PlintaryClient::Inspecting(operation);
    } catch (const PlintaryClient::DataFault& fault) {
        throw UsageError(fault.what());
    }
}

PlintaryClient::DocumentOutput StandardOutput(DWFJson::JsonSink& sink) {
    return PlintaryClient::DocumentOutput{sink, "standard output"};
}

void EndJsonLine() {
    // The flush makes a failed buffered write show here.
    if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        throw OutputError("standard output", errno);
}

}  // namespace PlintaryCli
