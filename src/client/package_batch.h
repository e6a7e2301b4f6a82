// validate and table over many packages (several inputs, or folders of them): each package
// read on workers, the document in the order the packages were named, each part named by
// its package; a package that cannot be read is told and the others go on.
#pragma once

#include "client/inspect_runs.h"
#include "inspect/table_export.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace PlintaryClient {

// The packages the inputs name: each input that is no folder as it is, and each folder's
// *.dwf files (with recursive, its folders' too). Throws ComFailure (FILE_OPEN_Error, "cannot
// read FOLDER: reason") for a folder that cannot be read to the end, and for inputs that
// name no package at all ("INPUTS: no package (*.dwf) to read").
std::vector<std::string> PackagesOf(const std::vector<std::string>& inputs, bool recursive);

// The findings of each package, its lines after "PACKAGE: " or, with json, an array of
// {"package", "findings"}; a package that cannot be read has the reason as an error
// finding. Answers the count of errors.
size_t ValidatePackages(const std::vector<std::string>& packages, unsigned workers, bool json,
                        const DocumentOutput& out);

// One table of all the packages, its first column "package"; failed is told of each package
// that cannot be read, with the reason, in order among the tables. Answers how many failed.
size_t TablePackages(
    const std::vector<std::string>& packages, unsigned workers, DWFInspect::TableOf of,
    DWFInspect::TableFormat format, const DWFInspect::TableOptions& options,
    const DocumentOutput& out,
    const std::function<void(const std::string& package, const std::string& reason)>& failed);

}  // namespace PlintaryClient
