// The children of each EDM element, as the command line names them in JSON. Filling the
// tree (create) and reading it (read) are both expanded from these tables:
//   LIST(key, Child, Add, Count, GetAt)
//       a list the element keeps itself (always present when read)
//   HOLDER(key, Holder, Set, Get, Child, Add, Count, GetAt)
//       a list kept by a single child of the element, the holder (present, possibly empty,
//       when the holder is)
#pragma once

#include "automation/com_interfaces.h"

#define PLINTARY_CLI_OTHER_ATTRIBUTES(LIST, HOLDER)                                 \
    LIST("otherAttributes", IEDMOtherAttributes, AddEDMOtherAttributes,             \
         GetEDMOtherAttributesCount, GetEDMOtherAttributes)
#define PLINTARY_CLI_ATTACHMENTS(LIST, HOLDER)                                      \
    HOLDER("attachments", IEDMAttachments, SetEDMAttachments, GetEDMAttachments,    \
           IEDMAttachment, AddEDMAttachment, GetEDMAttachmentCount, GetEDMAttachment)
#define PLINTARY_CLI_ALTERNATE_IDENTIFIERS(LIST, HOLDER)                            \
    HOLDER("alternateIdentifiers", IEDMAlternateIdentifiers, SetEDMAlternateIdentifiers, \
           GetEDMAlternateIdentifiers, IEDMAlternateIdentifier, AddEDMAlternateIdentifier, \
           GetEDMAlternateIdentifierCount, GetEDMAlternateIdentifier)

#define PLINTARY_CLI_CHILDREN_IEDMPackageData(LIST, HOLDER)                         \
    PLINTARY_CLI_OTHER_ATTRIBUTES(LIST, HOLDER)                                     \
    HOLDER("items", IEDMItems, SetEDMItems, GetEDMItems, IEDMItem, AddEDMItem,      \
           GetEDMItemCount, GetEDMItem)                                             \
    PLINTARY_CLI_ATTACHMENTS(LIST, HOLDER)

#define PLINTARY_CLI_CHILDREN_IEDMOtherAttributes(LIST, HOLDER)                     \
    LIST("attributes", IEDMOtherAttribute, AddEDMOtherAttribute,                    \
         GetEDMOtherAttributeCount, GetEDMOtherAttribute)

#define PLINTARY_CLI_CHILDREN_IEDMOtherAttribute(LIST, HOLDER)

#define PLINTARY_CLI_CHILDREN_IEDMItem(LIST, HOLDER)                                \
    PLINTARY_CLI_OTHER_ATTRIBUTES(LIST, HOLDER)                                     \
    HOLDER("billOfMaterial", IEDMBillOfMaterial, SetEDMBillOfMaterial,              \
           GetEDMBillOfMaterial, IEDMBillOfMaterialItem, AddEDMBillOfMaterialItem,  \
           GetEDMBillOfMaterialItemCount, GetEDMBillOfMaterialItem)                 \
    PLINTARY_CLI_ALTERNATE_IDENTIFIERS(LIST, HOLDER)                                \
    HOLDER("approvedManufacturerList", IEDMApprovedManufacturerList,                \
           SetEDMApprovedManufacturerList, GetEDMApprovedManufacturerList,          \
           IEDMApprovedManufacturerListItem, AddEDMApprovedManufacturerListItem,    \
           GetEDMApprovedManufacturerListItemCount, GetEDMApprovedManufacturerListItem) \
    PLINTARY_CLI_ATTACHMENTS(LIST, HOLDER)

#define PLINTARY_CLI_CHILDREN_IEDMBillOfMaterialItem(LIST, HOLDER)                  \
    PLINTARY_CLI_OTHER_ATTRIBUTES(LIST, HOLDER)                                     \
    PLINTARY_CLI_ATTACHMENTS(LIST, HOLDER)

#define PLINTARY_CLI_CHILDREN_IEDMApprovedManufacturerListItem(LIST, HOLDER)        \
    PLINTARY_CLI_OTHER_ATTRIBUTES(LIST, HOLDER)                                     \
    PLINTARY_CLI_ALTERNATE_IDENTIFIERS(LIST, HOLDER)

#define PLINTARY_CLI_CHILDREN_IEDMAlternateIdentifier(LIST, HOLDER)

#define PLINTARY_CLI_CHILDREN_IEDMAttachment(LIST, HOLDER)                          \
    PLINTARY_CLI_OTHER_ATTRIBUTES(LIST, HOLDER)

// Every element that has a JSON object of its own.
#define PLINTARY_CLI_ELEMENTS(E)                                                    \
    E(IEDMPackageData)                                                              \
    E(IEDMOtherAttributes)                                                          \
    E(IEDMOtherAttribute)                                                           \
    E(IEDMItem)                                                                     \
    E(IEDMBillOfMaterialItem)                                                       \
    E(IEDMApprovedManufacturerListItem)                                             \
    E(IEDMAlternateIdentifier)                                                      \
    E(IEDMAttachment)
