// The parts of a creation run beyond the EDM document: the tree of tables, the files given
// beside the data, each stored and, when the caller asks, recorded as an attachment of the
// package data's own.
#pragma once

#include "capi/runs.h"
#include "client/creation_run.h"

#include <string>
#include <vector>

namespace PlintaryCEntry {

// The tables' tree, read before anything is made; null without tables. A table that
// cannot be read, or rows that do not fit, throw as the inspect layer throws them.
DWFUtil::ObjectRef<DWFEDM::EDMPackageData> TablesTreeOf(const CreationInput& input);

// With "strict": refuses tables whose tree, as it would be written, has any finding of
// validation.
void RefuseTableFindings(const CreationInput& input);

// Stores the caller's files in their order, each recorded where the input asks, and adds
// them to stored.
void StoreGivenFiles(PlintaryClient::CreationRun& run, const CreationInput& input,
                     std::vector<PlintaryClient::StoredFile>& stored);

}  // namespace PlintaryCEntry
