// How a table row names an owner below an item: the owner column holds the steps from the
// item (or the package data) down to the element that owns the row, joined by /. A step
// is the element's kind and key, as diff pairs them:
//   line:BILLOFMATERIALITEMID     a bill of material line
//   manufacturer:PARTID@MAKER     an approved manufacturer (manufacturerPartID, manufacturedBy)
//   attachment:FILENAME           an attachment
// followed by #N for the N-th (N > 1) of equal keys under one owner. In a key, %, /, # and
// @ are written %25, %2F, %23 and %40. An empty owner is the item or package data itself.
#pragma once

#include "edm/edm_model.h"

#include <string>
#include <unordered_map>

namespace DWFInspect {

constexpr const char* kOwnerColumn = "owner";
constexpr const char* kItemRevisionColumn = "itemRevisionID";

// Whether rows of other tables can belong to elements of this class through a step.
bool IsOwnerStep(DWFEDM::EDMClassId id);

// Numbers the steps of equal keys under each owner, in the order they come.
class OwnerSteps {
public:
    // The element's step (an IsOwnerStep class) under owner, the next of its key.
    std::string Next(const DWFEDM::EDMElement* owner, const DWFEDM::EDMElement& element);

private:
    std::unordered_map<std::string, uint32_t> counts_;
};

// The path below: owner's path, then the step.
std::string JoinOwnerPath(const std::string& path, const std::string& step);

}  // namespace DWFInspect
