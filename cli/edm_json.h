// EDM data as JSON for the command line, through the JSON service as every tool of the
// component reaches it (client/edm_json_client.h).
#pragma once

#include "client/edm_json_client.h"
#include "client/inspect_runs.h"
#include "com_client.h"
#include "commands.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <string>
#include <vector>

namespace PlintaryCli {

using PlintaryClient::AttachedFile;
using PlintaryClient::CompleteAttachment;
using PlintaryClient::FillPackageData;
using PlintaryClient::ObserveRuns;
using PlintaryClient::WritePackageDataMembers;

// Ends the document with a line feed and hands it out; a failure to write standard output
// is thrown.
void FinishOutput(DWFJson::JsonWriter& writer);

// Standard output as the library's runs write their documents there
// (client/inspect_runs.h).
PlintaryClient::DocumentOutput StandardOutput(DWFJson::JsonSink& sink);

// Ends a JSON document that a run wrote on standard output with its line feed.
void EndJsonLine();

}  // namespace PlintaryCli
