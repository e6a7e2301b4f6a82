// The rules by which some automation properties store what a client writes: five
// properties keep one of a fixed set of values, two unique identifiers carry a leading
// underscore in the document.
#pragma once

#include <string>
#include <string_view>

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

// The value to store for a text written to a property with this rule: the text itself,
// one of the rule's values, or the text behind an underscore, made in scratch.
std::string_view StoredValue(PropertyRule rule, std::string_view written, std::string& scratch);
// The text a client reads for a stored value: a part of it.
std::string_view ReadValue(PropertyRule rule, std::string_view stored);

}  // namespace DWFAutomation
