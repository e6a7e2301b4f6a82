// What the commands built on the package tools (validate, diff, table, info) share: the
// tools' runs of the library (client/inspect_runs.h), with a JSON document that is no EDM
// data reported as bad input.
#pragma once

#include "client/inspect_runs.h"
#include "commands.h"

#include <functional>

namespace PlintaryCli {

// Runs the operation as PlintaryClient::Inspecting does, with a DataFault turned into a
// UsageError.
void Inspecting(const std::function<void()>& operation);

// Standard output as the tools' documents go there.
PlintaryClient::DocumentOutput StandardOutput(DWFJson::JsonSink& sink);

// Ends a JSON document on standard output with its line feed.
void EndJsonLine();

}  // namespace PlintaryCli
