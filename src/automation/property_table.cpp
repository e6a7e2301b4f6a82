/*
 * Expands the description of the EDM tree into one constant array per data class, pairing each
 * property's attribute index with its storing rule. Compile-time checks hold the arrays to the
 * model's attribute counts, and kTables gathers them for lookup by class id.
 */
#include "automation/property_table.h"

#include <iterator>

namespace DWFAutomation {

namespace {

using namespace DWFEDM;

#define PLINTARY_PROPERTY_PROP(Class, name, rule)                                                  \
    {static_cast<uint8_t>(Class::name), PropertyRule::rule},
// The other member kinds expand to nothing and so leave no gap in the array.
#define PLINTARY_PROPERTY_OTHER(Class, name, rule)
#define PLINTARY_PROPERTY_ADD PLINTARY_PROPERTY_OTHER
#define PLINTARY_PROPERTY_SET PLINTARY_PROPERTY_OTHER
#define PLINTARY_PROPERTY_GET PLINTARY_PROPERTY_OTHER
#define PLINTARY_PROPERTY_GETAT PLINTARY_PROPERTY_OTHER
#define PLINTARY_PROPERTY_COUNT PLINTARY_PROPERTY_OTHER
#define PLINTARY_PROPERTY(Class, kind, dispid, name, a, b, result)                                 \
    PLINTARY_PROPERTY_##kind(Class, name, a)

// Each table ends with a sentinel, so that a class without properties has one too.
#define PLINTARY_PROPERTY_TABLE(Class, element, opening)                                           \
    constexpr PropertyEntry Class##Properties[] = {                                                \
        PLINTARY_EDM_MEMBERS_##Class(PLINTARY_PROPERTY, Class){0, PropertyRule::Plain}};
// The sentinel looks like a Plain entry for attribute 0, so it can't be recognised by its content;
// readers must stop by count, which leaves it out.
PLINTARY_EDM_CLASSES(PLINTARY_PROPERTY_TABLE)
#undef PLINTARY_PROPERTY_TABLE

// Every attribute has exactly one property.
template <size_t N>
constexpr bool BindsEachAttributeOnce(const PropertyEntry (&entries)[N], uint32_t attributes) {
    // N includes the sentinel: three attributes need N = 4.
    if (N - 1 != attributes) return false;
    for (uint32_t a = 0; a < attributes; ++a) {
        int bound = 0;
        for (size_t i = 0; i + 1 < N; ++i) bound += entries[i].attribute == a ? 1 : 0;
        // Zero means a forgotten attribute, two a duplicate binding.
        if (bound != 1) return false;
    }
    return true;
}
#define PLINTARY_PROPERTY_CHECK(Class, element, opening)                                           \
    static_assert(BindsEachAttributeOnce(Class##Properties, Class::AttributeTotal),                \
                  #Class ": every attribute needs exactly one property");
PLINTARY_EDM_CLASSES(PLINTARY_PROPERTY_CHECK)
#undef PLINTARY_PROPERTY_CHECK

#define PLINTARY_PROPERTY_ENTRY(Class, element, opening)                                           \
    PropertyTable{Class##Properties, static_cast<uint8_t>(std::size(Class##Properties) - 1)},
const PropertyTable kTables[] = {PLINTARY_EDM_CLASSES(PLINTARY_PROPERTY_ENTRY)};
#undef PLINTARY_PROPERTY_ENTRY

}  // namespace

PropertyRule PropertyTable::RuleOf(uint32_t attribute) const {
    // Iteration ends before the sentinel, so attribute 0 gets the rule of its real entry.
    for (const PropertyEntry& entry : *this)
        if (entry.attribute == attribute) return entry.rule;
    return PropertyRule::Plain;
}

// The id is used directly as an index without a range check, so the enumerators of EDMClassId must
// follow the order of PLINTARY_EDM_CLASSES, starting at zero.
const PropertyTable& PropertiesOf(EDMClassId id) { return kTables[static_cast<size_t>(id)]; }

}  // namespace DWFAutomation
