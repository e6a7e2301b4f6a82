// What the commands that run on the library's C entry (plintary.hpp) share: the options
// every run takes from the command line's run, and the sinks its documents go to.
#pragma once

#include <plintary/plintary.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace PlintaryCli {

// Options whose runs keep their temporary files in the run's folder (run_files.h).
plintary::Options RunOptions();

// Standard output through stdio; a write that fails throws OutputError "standard output".
plintary::Sink StandardOutputSink();

// Ends a document written on standard output with its line feed and flushes it. Throws
// OutputError.
void EndLine();

}  // namespace PlintaryCli
