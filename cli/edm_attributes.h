// The text attributes of each EDM element, as the command line names them in JSON: the
// property members of the element's interface, expanded from the interface table, each
// with its read and write members.
#pragma once

#include "automation/com_interfaces.h"

#include <cstddef>
#include <cstring>

namespace PlintaryCli {

// One text property of an element, held as pointers to its interface members so that a single loop
// can serve every property of every element.
template <class Interface>
struct Attribute {
    // Points at a string literal made by the preprocessor, so it needs no owner.
    const char* name;
    HRESULT (STDMETHODCALLTYPE Interface::*get)(BSTR*);
    HRESULT (STDMETHODCALLTYPE Interface::*put)(BSTR);
};

// A view that owns nothing: it points into a static array, so copies are cheap and stay valid.
// begin and end let a range-for walk it.
template <class Interface>
struct AttributeTable {
    const Attribute<Interface>* attributes;
    size_t count;

    const Attribute<Interface>* begin() const { return attributes; }
    const Attribute<Interface>* end() const { return attributes + count; }
    // Compares case and all, and answers nullptr for a name the element lacks.
    const Attribute<Interface>* Find(const char* name) const {
        for (const Attribute<Interface>& attribute : *this)
            if (std::strcmp(attribute.name, name) == 0) return &attribute;
        return nullptr;
    }
};

// Only the elements that have properties have a table.
template <class Interface>
AttributeTable<Interface> AttributesOf();

// A property Foo becomes {"Foo", &Interface::get_Foo, &Interface::put_Foo}, so the JSON key is the
// property's exact name.
#define PLINTARY_CLI_ATTRIBUTE_PROP(Interface, name) \
    {#name, &Interface::get_##name, &Interface::put_##name},
// The kinds that are no text property expand to nothing and leave no row. Each still needs its
// macro, or its name would stay in the initializer and not compile.
#define PLINTARY_CLI_ATTRIBUTE_ADD(Interface, name)
#define PLINTARY_CLI_ATTRIBUTE_SET(Interface, name)
#define PLINTARY_CLI_ATTRIBUTE_GET(Interface, name)
#define PLINTARY_CLI_ATTRIBUTE_GETAT(Interface, name)
#define PLINTARY_CLI_ATTRIBUTE_COUNT(Interface, name)
#define PLINTARY_CLI_ATTRIBUTE(Interface, kind, dispid, name, a, b, result) \
    PLINTARY_CLI_ATTRIBUTE_##kind(Interface, name)

#define PLINTARY_CLI_ATTRIBUTE_TABLE(Interface)                                           \
    template <>                                                                           \
    inline AttributeTable<Interface> AttributesOf<Interface>() {                          \
        static const Attribute<Interface> table[] = {                                     \
            PLINTARY_MEMBERS_##Interface(PLINTARY_CLI_ATTRIBUTE, Interface)};             \
        return {table, sizeof table / sizeof table[0]};                                   \
    }

// ElementJson asks for the table of each element in PLINTARY_CLI_ELEMENTS; one without a line here
// would compile but not link.
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMPackageData)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMItem)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMOtherAttributes)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMOtherAttribute)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMAttachment)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMBillOfMaterialItem)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMApprovedManufacturerListItem)
PLINTARY_CLI_ATTRIBUTE_TABLE(IEDMAlternateIdentifier)

#undef PLINTARY_CLI_ATTRIBUTE_TABLE
#undef PLINTARY_CLI_ATTRIBUTE
#undef PLINTARY_CLI_ATTRIBUTE_PROP
#undef PLINTARY_CLI_ATTRIBUTE_ADD
#undef PLINTARY_CLI_ATTRIBUTE_SET
#undef PLINTARY_CLI_ATTRIBUTE_GET
#undef PLINTARY_CLI_ATTRIBUTE_GETAT
#undef PLINTARY_CLI_ATTRIBUTE_COUNT

}  // namespace PlintaryCli
