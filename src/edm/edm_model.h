// The EDM data model: the thirteen element classes of the EDM document, rooted at
// EDMPackageData, expanded from the description in edm_description.h. Each class adds to
// EDMElement its attribute indices (EDMItem::itemID ...), fixed at compile time, and typed
// accessors for its children: Add<Name>, Get<Name>Count and Get<Name>(0-based index) for
// its list, Set<Name> and Get<Name> for each single child. Add and set operations refuse
// null handles with Invalid_Argument_Error; a fetch past the end gives a null handle.
//
//     ObjectRef<EDMPackageData> data = NewElement<EDMPackageData>();
//     ObjectRef<EDMItems> items = NewElementBeside<EDMItems>(*data);
//     data->SetItems(items);
//     data->SetValue(EDMPackageData::documentID, "D-1");
#pragma once

#include "edm/edm_element.h"

namespace DWFEDM {

#define PLINTARY_EDM_ATTRIBUTE_INDEX(name, initial, validity, position) name,
#define PLINTARY_EDM_NO_SLOT(Child, Name, key)
#define PLINTARY_EDM_SLOT(Child, Name, key) Name##Slot,
#define PLINTARY_EDM_LIST_ACCESS(Child, Name, key)                                                 \
    DWF::DwfResult::Enum Add##Name(const DWFUtil::ObjectRef<Child>& child) {                       \
        return Append(child.Object());                                                             \
    }                                                                                              \
    uint32_t Get##Name##Count() const { return ListCount(); }                                      \
    DWFUtil::ObjectRef<Child> Get##Name(uint32_t index) const {                                    \
        return static_cast<Child*>(ListAt(index));                                                 \
    }
#define PLINTARY_EDM_SINGLE_ACCESS(Child, Name, key)                                               \
    DWF::DwfResult::Enum Set##Name(const DWFUtil::ObjectRef<Child>& child) {                       \
        return SetSingle(Name##Slot, child.Object());                                              \
    }                                                                                              \
    DWFUtil::ObjectRef<Child> Get##Name() const {                                                  \
        return static_cast<Child*>(SingleAt(Name##Slot));                                          \
    }

// The children's classes come first, so that each class is complete where its parent
// converts to it. Kept out of clang-format, which takes the access label inside a macro
// for an expression and joins it to the next line.
// clang-format off
#define PLINTARY_EDM_CLASS(Class, element, opening)                                                \
    class Class : public EDMElement {                                                              \
    public:                                                                                        \
        static constexpr EDMClassId Id = EDMClassId::Class;                                        \
        enum Attribute : uint32_t {                                                                \
            PLINTARY_EDM_ATTRIBUTES_##Class(PLINTARY_EDM_ATTRIBUTE_INDEX) AttributeTotal           \
        };                                                                                         \
        enum Slot : uint32_t {                                                                     \
            PLINTARY_EDM_CHILDREN_##Class(PLINTARY_EDM_NO_SLOT, PLINTARY_EDM_SLOT) SlotTotal       \
        };                                                                                         \
        PLINTARY_EDM_CHILDREN_##Class(PLINTARY_EDM_LIST_ACCESS, PLINTARY_EDM_SINGLE_ACCESS)        \
                                                                                                   \
    private:                                                                                       \
        friend class EDMElement;                                                                   \
        explicit Class(EDMStore& store) : EDMElement(Id, store) {}                                 \
    };
// clang-format on
PLINTARY_EDM_CLASSES(PLINTARY_EDM_CLASS)
#undef PLINTARY_EDM_CLASS
#undef PLINTARY_EDM_SINGLE_ACCESS
#undef PLINTARY_EDM_LIST_ACCESS
#undef PLINTARY_EDM_SLOT
#undef PLINTARY_EDM_NO_SLOT
#undef PLINTARY_EDM_ATTRIBUTE_INDEX

}  // namespace DWFEDM
