// The one description of the component's automation classes and interfaces. The C++
// interface declarations (vtable slot order), the classes' members, late-bound dispatch,
// registration and the type library's IDL are all expanded from these tables, so they
// cannot drift apart.
//
// PLINTARY_CLASSES(C) lists the classes in the order registration runs them:
//   C(kind, Class, Interface, Model, CLSID, IID, versioned ProgID, ProgID, script number)
// kind is DATA for a data object fronting the EDM model class Model, WRAPPER for the
// entry object (whose Model is unused).
//
// PLINTARY_MEMBERS_<Interface>(M) lists an interface's members in DISPID (and slot) order:
//   M(X, kind, DISPID, name, a, b, result name)
// with these kinds:
//   PROP   a read/write text property bound to the model attribute of the same name;
//          a is its rule (Plain, UniqueId or a normalisation table), b is unused (_)
//   ADD    appends a new child: a is the child interface, b the model list (Add<b>)
//   SET    installs a new single child: a is the child interface, b the model child (Set<b>)
//   GET    the single child b, or none: a is the child interface
//   GETAT  the child b at a 1-based index, or none: a is the child interface
//   COUNT  the number of children in list b; a is unused (_)
//   and the wrapper's own operations, each with its signature in its kind:
//   OUT_TEXT_RESULT_DATA  (out text a, result data object)
//   TEXT_RESULT_TEXT      (text a, result text)
//   TEXT_RESULT_DATA      (text a, result data object)
//   NO_ARGUMENTS          ()
#pragma once

#define PLINTARY_LIBRARY_NAME "PlintaryLib"
#define PLINTARY_LIBRARY_LIBID "{939610CD-83DC-444C-AF4B-25EBBB4819E5}"
#define PLINTARY_LIBRARY_HELP "Plintary 0.2 Type Library"
#define PLINTARY_LIBRARY_VERSION_MAJOR 0
#define PLINTARY_LIBRARY_VERSION_MINOR 2
#define PLINTARY_APPID "{8C8D64BD-9174-46AA-8A29-047FF269AC74}"
#define PLINTARY_APPID_NAME "Plintary"
#define PLINTARY_MODULE_FILE "Plintary.DLL"

#define PLINTARY_CLASSES(C)                                                                    \
    C(DATA, CEDMAlternateIdentifier, IEDMAlternateIdentifier, EDMAlternateIdentifier,                \
      "{21D4B71C-3C75-4970-9E71-C3A0FBF5CE7B}", "{1D4851EC-ED1B-4414-8B8F-3B5AFB7EBDDE}",      \
      "Plintary.CEDMAlternateIdentifie.1", "Plintary.CEDMAlternateIdentifier", 116)            \
    C(DATA, CEDMAlternateIdentifiers, IEDMAlternateIdentifiers, EDMAlternateIdentifiers,             \
      "{390F43E4-AC97-43DE-B4D0-44379CFAC7F4}", "{9EC949BF-75F9-4AC3-8207-22B57E5FC7E6}",      \
      "Plintary.CEDMAlternateIdentifie.1", "Plintary.CEDMAlternateIdentifiers", 115)           \
    C(DATA, CEDMAttachment, IEDMAttachment, EDMAttachment, "{714B8C71-8E76-459E-9F2D-FB469F307049}", \
      "{17145C17-2523-4EFE-B07E-FAC00793323B}", "Plintary.CEDMAttachment.1",                   \
      "Plintary.CEDMAttachment", 112)                                                          \
    C(DATA, CEDMOtherAttributes, IEDMOtherAttributes, EDMOtherAttributes,                            \
      "{41706A32-3251-48AE-8AC6-9DB6B0F9482C}", "{38CE89A8-AD2B-4CF9-95BE-D6C41134671A}",      \
      "Plintary.CEDMOtherAttributes.1", "Plintary.CEDMOtherAttributes", 105)                   \
    C(DATA, CEDMOtherAttribute, IEDMOtherAttribute, EDMOtherAttribute,                               \
      "{6B6402AD-082A-484C-A55B-7D6689054DF5}", "{7509D479-3A19-4EB9-85DA-590CF2689E32}",      \
      "Plintary.CEDMOtherAttribute.1", "Plintary.CEDMOtherAttribute", 106)                     \
    C(DATA, CEDMApprovedManufacturerList, IEDMApprovedManufacturerList, EDMApprovedManufacturerList, \
      "{4A85608F-A7A2-4DF9-AEA1-87ECF7CE4096}", "{1C2F4CF9-2CA8-4CD2-AF03-5B734C10B657}",      \
      "Plintary.CEDMApprovedManufactur.1", "Plintary.CEDMApprovedManufacturer", 114)           \
    C(DATA, CEDMApprovedManufacturerListItem, IEDMApprovedManufacturerListItem,                      \
      EDMApprovedManufacturerListItem, "{D6B69729-F5CD-4BD8-BCAD-CB08B671AE76}",               \
      "{EE204F8D-358B-4ECB-9602-CFB0F99EAB56}", "Plintary.CEDMApprovedManufactur.1",           \
      "Plintary.CEDMApprovedManufacturer", 113)                                                \
    C(DATA, CEDMAttachments, IEDMAttachments, EDMAttachments, "{8C2F42FB-374B-4FD6-900E-BAFFA5CFD900}", \
      "{FC6C9833-CB83-46A2-9C7F-090A53C71E71}", "Plintary.CEDMAttachments.1",                  \
      "Plintary.CEDMAttachments", 111)                                                         \
    C(DATA, CEDMBillOfMaterial, IEDMBillOfMaterial, EDMBillOfMaterial,                               \
      "{FC0AE5D1-94EB-4602-A0E8-1F76D4EACBDC}", "{88AA90E1-462A-40AE-A43A-7C26E35A1BD2}",      \
      "Plintary.CEDMBillOfMaterial.1", "Plintary.CEDMBillOfMaterial", 110)                     \
    C(DATA, CEDMBillOfMaterialItem, IEDMBillOfMaterialItem, EDMBillOfMaterialItem,                   \
      "{628858A4-2611-47D9-AB78-C07C69B800D4}", "{642E7EAF-A858-4C9D-B80E-2FE702D760F8}",      \
      "Plintary.CEDMBillOfMaterialItem.1", "Plintary.CEDMBillOfMaterialItem", 109)             \
    C(DATA, CEDMPackageData, IEDMPackageData, EDMPackageData, "{17AADACE-1E9C-4162-A415-A63C230C3A54}", \
      "{26EB1311-3879-42EE-95FF-5E87598F51F0}", "Plintary.CEDMPackageData.1",                  \
      "Plintary.CEDMPackageData", 104)                                                         \
    C(DATA, CEDMItems, IEDMItems, EDMItems, "{FC202BDB-5565-4154-AF8D-443EE7FA2AE2}",                \
      "{A5EC4AF2-2F17-4227-AA18-F47EB48E0645}", "Plintary.CEDMItems.1", "Plintary.CEDMItems",  \
      107)                                                                                     \
    C(WRAPPER, CGorvexWrapper, IGorvexWrapper, Wrapper, "{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}",       \
      "{E810A77F-645E-43BA-B11B-1F4FF3ECA9F8}", "Plintary.CGorvexWrapper.1",                   \
      "Plintary.CGorvexWrapper", 103)                                                          \
    C(DATA, CEDMItem, IEDMItem, EDMItem, "{694177E9-6851-4913-901A-C2FA9A8C66BA}",                   \
      "{7585440E-315D-4721-963E-2E3494FD101D}", "Plintary.CEDMItem.1", "Plintary.CEDMItem",    \
      108)

#define PLINTARY_MEMBERS_IGorvexWrapper(M, X)                                                   \
    M(X, OUT_TEXT_RESULT_DATA, 1, InitCreator, tempDwfFilePathName, IEDMPackageData, packageData) \
    M(X, TEXT_RESULT_TEXT, 2, AddEPlotPage, resFilePathName, _, uniqueResID)                    \
    M(X, TEXT_RESULT_DATA, 3, InitParser, localDwfFilePathName, IEDMPackageData, packageData)   \
    M(X, NO_ARGUMENTS, 4, FinishCreator, _, _, _)                                               \
    M(X, NO_ARGUMENTS, 5, FinishParser, _, _, _)                                                \
    M(X, TEXT_RESULT_TEXT, 6, GetAttachmentFile, herfName, _, materializeFile)

#define PLINTARY_MEMBERS_IEDMPackageData(M, X)                                                   \
    M(X, SET, 1, SetEDMItems, IEDMItems, Items, itemsRef)                                        \
    M(X, ADD, 2, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes,                    \
      itemsRefotherAttributesRef)                                                             \
    M(X, SET, 3, SetEDMAttachments, IEDMAttachments, Attachments, attachmentsRef)                \
    M(X, PROP, 4, documentID, Plain, _, pVal)                                                    \
    M(X, PROP, 5, documentCreateDate, Plain, _, pVal)                                            \
    M(X, PROP, 6, documentModificationDate, Plain, _, pVal)                                      \
    M(X, PROP, 7, originatorByName, Plain, _, pVal)                                              \
    M(X, PROP, 8, originatedByID, Plain, _, pVal)                                                \
    M(X, PROP, 9, description, Plain, _, pVal)                                                   \
    M(X, GET, 10, GetEDMItems, IEDMItems, Items, items)                                          \
    M(X, GET, 11, GetEDMAttachments, IEDMAttachments, Attachments, attachments)                  \
    M(X, GETAT, 12, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes) \
    M(X, COUNT, 13, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)

#define PLINTARY_MEMBERS_IEDMItems(M, X)                        \
    M(X, ADD, 1, AddEDMItem, IEDMItem, Item, item)              \
    M(X, COUNT, 2, GetEDMItemCount, _, Item, itemCount)         \
    M(X, GETAT, 3, GetEDMItem, IEDMItem, Item, item)

#define PLINTARY_MEMBERS_IEDMItem(M, X)                                                          \
    M(X, PROP, 1, itemID, Plain, _, pVal)                                                        \
    M(X, PROP, 2, itemUniqueID, UniqueId, _, pVal)                                               \
    M(X, PROP, 3, globalLifeCyclePhase, LifeCyclePhase, _, pVal)                                 \
    M(X, PROP, 4, globalLifeCyclePhaseOtherDescription, Plain, _, pVal)                          \
    M(X, PROP, 5, globalProductType, Plain, _, pVal)                                             \
    M(X, PROP, 6, itemClassification, Plain, _, pVal)                                            \
    M(X, PROP, 7, revisionID, Plain, _, pVal)                                                    \
    M(X, PROP, 8, category, Plain, _, pVal)                                                      \
    M(X, PROP, 9, globalUnitOfMeasure, Plain, _, pVal)                                           \
    M(X, PROP, 10, globalAccuracy, Plain, _, pVal)                                               \
    M(X, PROP, 11, globalMinQuantity, Plain, _, pVal)                                            \
    M(X, PROP, 12, makeBuy, MakeBuy, _, pVal)                                                    \
    M(X, PROP, 13, makeBuyOtherDescription, Plain, _, pVal)                                      \
    M(X, PROP, 14, revisionReleasedDate, Plain, _, pVal)                                         \
    M(X, PROP, 15, ownerName, Plain, _, pVal)                                                    \
    M(X, PROP, 16, ownerContactID, Plain, _, pVal)                                               \
    M(X, PROP, 17, isTopLevel, Plain, _, pVal)                                                   \
    M(X, PROP, 18, description, Plain, _, pVal)                                                  \
    M(X, ADD, 19, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributs)   \
    M(X, SET, 20, SetEDMAttachments, IEDMAttachments, Attachments, attachmentsRef)               \
    M(X, SET, 21, SetEDMBillOfMaterial, IEDMBillOfMaterial, BillOfMaterial, bomRef)              \
    M(X, SET, 22, SetEDMApprovedManufacturerList, IEDMApprovedManufacturerList,                  \
      ApprovedManufacturerList, approvedManufacturerListRef)                                  \
    M(X, SET, 23, SetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,    \
      alternateIdentifiersRef)                                                                \
    M(X, COUNT, 24, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)        \
    M(X, GETAT, 25, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes) \
    M(X, GET, 26, GetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,    \
      alternateIdentifiers)                                                                   \
    M(X, GET, 27, GetEDMApprovedManufacturerList, IEDMApprovedManufacturerList,                  \
      ApprovedManufacturerList, approvedManufacturerList)                                     \
    M(X, GET, 28, GetEDMAttachments, IEDMAttachments, Attachments, attachments)                  \
    M(X, GET, 29, GetEDMBillOfMaterial, IEDMBillOfMaterial, BillOfMaterial, billOfMaterial)

#define PLINTARY_MEMBERS_IEDMOtherAttributes(M, X)                                         \
    M(X, ADD, 1, AddEDMOtherAttribute, IEDMOtherAttribute, OtherAttribute, OtherAttributeRef) \
    M(X, PROP, 2, groupLabel, Plain, _, pVal)                                              \
    M(X, COUNT, 3, GetEDMOtherAttributeCount, _, OtherAttribute, otherAttributeCount)      \
    M(X, GETAT, 4, GetEDMOtherAttribute, IEDMOtherAttribute, OtherAttribute, otherAttribute)

#define PLINTARY_MEMBERS_IEDMOtherAttribute(M, X)            \
    M(X, PROP, 1, name, Plain, _, pVal)                      \
    M(X, PROP, 2, value, Plain, _, pVal)                     \
    M(X, PROP, 3, units, Plain, _, pVal)                     \
    M(X, PROP, 4, dataType, DataType, _, pVal)               \
    M(X, PROP, 5, dataTypeOtherDescription, Plain, _, pVal)  \
    M(X, PROP, 6, description, Plain, _, pVal)

#define PLINTARY_MEMBERS_IEDMAttachments(M, X)                                \
    M(X, ADD, 1, AddEDMAttachment, IEDMAttachment, Attachment, attachmentRef) \
    M(X, GETAT, 2, GetEDMAttachment, IEDMAttachment, Attachment, attachment)  \
    M(X, COUNT, 3, GetEDMAttachmentCount, _, Attachment, attachmentCount)

#define PLINTARY_MEMBERS_IEDMAttachment(M, X)                                                    \
    M(X, ADD, 1, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)   \
    M(X, PROP, 2, fileName, Plain, _, pVal)                                                      \
    M(X, PROP, 3, universalResourceID, Plain, _, pVal)                                           \
    M(X, PROP, 4, fileID, Plain, _, pVal)                                                        \
    M(X, PROP, 5, versionID, Plain, _, pVal)                                                     \
    M(X, PROP, 6, fileSize, Plain, _, pVal)                                                      \
    M(X, PROP, 7, checkSum, Plain, _, pVal)                                                      \
    M(X, PROP, 8, isFileInPackage, Plain, _, pVal)                                               \
    M(X, PROP, 9, description, Plain, _, pVal)                                                   \
    M(X, PROP, 10, globalMimeType, Plain, _, pVal)                                               \
    M(X, PROP, 11, attachmentCreateDate, Plain, _, pVal)                                         \
    M(X, PROP, 12, attachmentModificationDate, Plain, _, pVal)                                   \
    M(X, COUNT, 13, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)        \
    M(X, GETAT, 14, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)

#define PLINTARY_MEMBERS_IEDMBillOfMaterial(M, X)                                             \
    M(X, ADD, 1, AddEDMBillOfMaterialItem, IEDMBillOfMaterialItem, BillOfMaterialItem,        \
      billOfMaterialItem)                                                                  \
    M(X, GETAT, 2, GetEDMBillOfMaterialItem, IEDMBillOfMaterialItem, BillOfMaterialItem,      \
      billOfMaterialItem)                                                                  \
    M(X, COUNT, 3, GetEDMBillOfMaterialItemCount, _, BillOfMaterialItem, billOfMaterialItemCount)

#define PLINTARY_MEMBERS_IEDMBillOfMaterialItem(M, X)                                            \
    M(X, ADD, 1, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)   \
    M(X, SET, 2, SetEDMAttachments, IEDMAttachments, Attachments, attachments)                   \
    M(X, PROP, 3, billOfMaterialItemID, Plain, _, pVal)                                          \
    M(X, PROP, 4, billOfMaterialItemUniqueID, UniqueId, _, pVal)                                 \
    M(X, PROP, 5, billOfMaterialType, BillOfMaterialType, _, pVal)                               \
    M(X, PROP, 6, billOfMaterialTypeOtherDescription, Plain, _, pVal)                            \
    M(X, PROP, 7, revisionID, Plain, _, pVal)                                                    \
    M(X, PROP, 8, itemQuantity, Plain, _, pVal)                                                  \
    M(X, PROP, 9, billOfMaterialUnitOfMeasure, Plain, _, pVal)                                   \
    M(X, PROP, 10, description, Plain, _, pVal)                                                  \
    M(X, PROP, 11, notes, Plain, _, pVal)                                                        \
    M(X, GET, 12, GetEDMAttachments, IEDMAttachments, Attachments, attachments)                  \
    M(X, COUNT, 13, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)        \
    M(X, GETAT, 14, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)

#define PLINTARY_MEMBERS_IEDMApprovedManufacturerList(M, X)                                      \
    M(X, ADD, 1, AddEDMApprovedManufacturerListItem, IEDMApprovedManufacturerListItem,           \
      ApprovedManufacturerListItem, approvedManufacturerListItem)                             \
    M(X, GETAT, 2, GetEDMApprovedManufacturerListItem, IEDMApprovedManufacturerListItem,         \
      ApprovedManufacturerListItem, approvedManufacturerListItem)                             \
    M(X, COUNT, 3, GetEDMApprovedManufacturerListItemCount, _, ApprovedManufacturerListItem,     \
      approvedManufacturerListItemCount)

#define PLINTARY_MEMBERS_IEDMApprovedManufacturerListItem(M, X)                                  \
    M(X, ADD, 1, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)   \
    M(X, SET, 2, SetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,     \
      alternateIdentifiers)                                                                   \
    M(X, PROP, 3, manufacturerPartID, Plain, _, pVal)                                            \
    M(X, PROP, 4, manufacturerPartUniqueID, Plain, _, pVal)                                      \
    M(X, PROP, 5, manufacturerContactID, Plain, _, pVal)                                         \
    M(X, PROP, 6, globalManufacturerPartStatusCode, PartStatus, _, pVal)                         \
    M(X, PROP, 7, globalManufacturerPartStatusCodeOther, Plain, _, pVal)                         \
    M(X, PROP, 8, globalPreferredStatusCode, Plain, _, pVal)                                     \
    M(X, PROP, 9, description, Plain, _, pVal)                                                   \
    M(X, PROP, 10, manufacturedBy, Plain, _, pVal)                                               \
    M(X, COUNT, 11, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)        \
    M(X, GETAT, 12, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes) \
    M(X, GET, 13, GetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,    \
      alternateIdentifiers)

#define PLINTARY_MEMBERS_IEDMAlternateIdentifiers(M, X)                                         \
    M(X, ADD, 1, AddEDMAlternateIdentifier, IEDMAlternateIdentifier, AlternateIdentifier,       \
      alternateIdentifierRef)                                                                \
    M(X, COUNT, 2, GetEDMAlternateIdentifierCount, _, AlternateIdentifier, alternateIdentifierCount) \
    M(X, GETAT, 3, GetEDMAlternateIdentifier, IEDMAlternateIdentifier, AlternateIdentifier,     \
      alternateIdentifier)

#define PLINTARY_MEMBERS_IEDMAlternateIdentifier(M, X)        \
    M(X, PROP, 1, alternateIdentifierNumber, Plain, _, pVal)  \
    M(X, PROP, 2, description, Plain, _, pVal)
