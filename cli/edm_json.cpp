/*
 * Ends JSON documents on standard output with a line feed and flushes stdio's buffer at once, so a
 * write that fails late surfaces as an OutputError.
 */
#include "edm_json.h"

#include "com_client.h"

#include <cerrno>
#include <cstdio>

namespace PlintaryCli {

void FinishOutput(DWFJson::JsonWriter& writer) {
    int error = writer.Finish();
    // Tried only when Finish gave 0, so the first error is the one thrown.
    if (error == 0 && (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)) error = errno;
    if (error != 0) throw OutputError("standard output", error);
}

PlintaryClient::DocumentOutput StandardOutput(DWFJson::JsonSink& sink) {
    return PlintaryClient::DocumentOutput{sink, "standard output"};
}

void EndJsonLine() {
    if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
        throw OutputError("standard output", errno);
}

}  // namespace PlintaryCli
