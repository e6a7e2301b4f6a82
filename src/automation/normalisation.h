// The rules by which some automation properties store what a client writes: five
// properties keep one of a fixed set of values, two unique identifiers carry a leading
// underscore in the document.
#pragma once

#include "util/string.h"

namespace DWFAutomation {

enum class PropertyRule {
    Plain,
    UniqueId,
    LifeCyclePhase,
    MakeBuy,
    BillOfMaterialType,
    PartStatus,
    DataType,
};

// The value to store for a text written to a property with this rule.
DWFUtil::String StoredValue(PropertyRule rule, const DWFUtil::String& written);
// The text a client reads for a stored value.
DWFUtil::String ReadValue(PropertyRule rule, const DWFUtil::String& stored);

}  // namespace DWFAutomation
