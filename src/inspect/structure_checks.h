// The product structure's faults as validation findings, each at the value it concerns:
// a line that names no item, or no item of its revision, or whose quantity is no number
// or negative (warnings: a partial structure is legal, a supplier may send one level); a
// cycle, at the line that closes it, and an item whose itemID and revisionID an earlier
// item has (errors: the structure cannot be walked, or cannot tell them apart).
#pragma once

#include "edm/edm_model.h"
#include "inspect/findings.h"
#include "inspect/tree_walk.h"

namespace DWFInspect {

void CheckStructure(const DWFEDM::EDMPackageData& root, PathStyle style, Findings& findings);

}  // namespace DWFInspect
