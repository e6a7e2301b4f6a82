// An update of a package this component wrote: its EDM document replaced by a new tree
// (from an EDM JSON document or from tables; without either it stays), stored files added
// (as create stores them) or removed, and the manifest and the EDM section's descriptor
// made to follow. Every other entry is copied as its compressed bytes, unopened: its local
// header, data and CRC as they were. Only what changes is deflated, and nothing is
// inflated but the manifest, the descriptor and, where a removal must be checked against
// it, the EDM document that stays.
//
// The old package is checked first (its header, directory and local headers, and that this
// component wrote it: kForeignPackage otherwise), and so is every removal, before anything is
// written. The output is replaced only by the complete new package (OutputFile), so the
// output may name the old package itself.
#pragma once

#include "client/creation_run.h"
#include "inspect/table_import.h"
#include "json/json_reader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PlintaryClient {

struct UpdateOptions {
    // The new tree: an EDM JSON document ("-" for standard input; relative "file"s taken
    // from its folder) or tables, not both; neither keeps the tree.
    std::string dataPath;
    // Or the document itself, read once, called dataName in messages; relative "file"s
    // taken from baseDirectory (empty: the working directory).
    DWFJson::JsonSource* data = nullptr;
    std::string dataName;
    std::string baseDirectory;
    std::vector<DWFInspect::TableFile> tables;
    DWFInspect::TableReadOptions tableOptions;
    std::vector<std::string> attach;  // files stored without an EDM record
    std::vector<std::string> remove;  // stored files' entries
};

// Told of the new package's bytes as they are written: 0 and the total first.
using UpdateProgress = std::function<void(uint64_t done, uint64_t total)>;

// Writes the updated package to output and answers the files stored. Throws the
// component's failures (ComFailure, DwfError), DataFault for a document
// that is no EDM data, the table faults of ReadTables, OutputError; a removal
// that the package does not allow is Invalid_Argument_Error, with a detail that says why.
std::vector<StoredFile> UpdatePackage(const std::string& package, const std::string& output,
                                      const UpdateOptions& options,
                                      const UpdateProgress& progress = UpdateProgress());

}  // namespace PlintaryClient
