// The text properties of each data class, in DISPID order, with the attribute each one is
// bound to and the rule by which it stores what a client writes; expanded from the
// description of the EDM tree. The JSON form of an element lists its attributes in this
// order and applies the same rules as the properties do.
#pragma once

#include "automation/normalisation.h"
#include "edm/edm_model.h"

#include <cstdint>

namespace DWFAutomation {

struct PropertyEntry {
    uint8_t attribute;  // declaration index in the model class
    PropertyRule rule;
};

struct PropertyTable {
    const PropertyEntry* entries;
    uint8_t count;

    const PropertyEntry* begin() const { return entries; }
    const PropertyEntry* end() const { return entries + count; }
    // The rule of the property bound to the attribute (Plain for an attribute without one).
    PropertyRule RuleOf(uint32_t attribute) const;
};

const PropertyTable& PropertiesOf(DWFEDM::EDMClassId id);

}  // namespace DWFAutomation
