// The C entry's two jobs that are creation and parsing runs of the engine: creating a
// package from EDM data and files, and reading a package's EDM tree. Each run owns its
// state, so that runs on other threads go side by side with it, and takes the steps the
// automation wrapper takes, with the same bytes, codes and texts. Both throw Failure.
#pragma once

#include "capi/run_progress.h"
#include "client/inspect_runs.h"
#include "inspect/table_import.h"
#include "json/json_reader.h"

#include <functional>
#include <string>
#include <vector>

namespace PlintaryCEntry {

// What a creation run is made of.
struct CreationInput {
    DWFJson::JsonSource* data = nullptr;  // null: no EDM data
    std::string dataName;                 // how messages call it, or empty
    std::string baseDirectory;            // of relative file names; empty: the working directory
    std::vector<std::string> attached;
    std::vector<bool> recorded;  // of attached: also an attachment of the package data's
    std::vector<DWFInspect::TableFile> tables;  // the tree's rows, instead of data
    DWFInspect::TableReadOptions tableOptions;
    std::string output;   // empty: the package stays in the temporary directory
    bool strict = false;  // the data refused with any finding of validation
};

// A creation run: the tree filled from the JSON document, the files its attachments name
// stored, then the attached files; the package moved to output unless that is empty.
// deliver is given the document `plintary create` prints, without its final line feed,
// before the package is put at output: should it throw, output stays as it was. A failed
// run leaves no package.
void CreatePackage(const CreationInput& input, RunProgress& progress,
                   const std::function<void(const std::string& result)>& deliver);

// A parsing run: the package's EDM tree as the document `plintary read` prints, without
// its final line feed.
// With an extraction, the package's stored files are extracted too (client/inspect_runs.h).
void ReadPackage(const std::string& package, bool omitInitial,
                 const PlintaryClient::DocumentOutput& out,
                 const PlintaryClient::Extraction* extraction = nullptr);

}  // namespace PlintaryCEntry
