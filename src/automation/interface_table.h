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
// PLINTARY_MEMBERS_<Interface>(M, X) lists an interface's members in DISPID (and slot)
// order: M(X, kind, DISPID, name, a, b, result name). The data interfaces' members are
// described with the EDM tree (edm/edm_description.h, which gives their kinds); the
// wrapper's own operations have their signature in their kind:
//   OUT_TEXT_RESULT_DATA  (out text a, result data object)
//   TEXT_RESULT_TEXT      (text a, result text)
//   TEXT_RESULT_DATA      (text a, result data object)
//   NO_ARGUMENTS          ()
#pragma once

#include "edm/edm_description.h"

#define PLINTARY_LIBRARY_NAME "PlintaryLib"
#define PLINTARY_LIBRARY_LIBID "{939610CD-83DC-444C-AF4B-25EBBB4819E5}"
#define PLINTARY_LIBRARY_HELP "Plintary 0.2 Type Library"
#define PLINTARY_LIBRARY_VERSION_MAJOR 0
#define PLINTARY_LIBRARY_VERSION_MINOR 2
#define PLINTARY_APPID "{8C8D64BD-9174-46AA-8A29-047FF269AC74}"
#define PLINTARY_APPID_NAME "Plintary"
#define PLINTARY_MODULE_FILE "Plintary.DLL"

#define PLINTARY_CLASSES(C)                                                                        \
    C(DATA, CEDMAlternateIdentifier, IEDMAlternateIdentifier, EDMAlternateIdentifier,              \
      "{21D4B71C-3C75-4970-9E71-C3A0FBF5CE7B}", "{1D4851EC-ED1B-4414-8B8F-3B5AFB7EBDDE}",          \
      "Plintary.CEDMAlternateIdentifie.1", "Plintary.CEDMAlternateIdentifier", 116)                \
    C(DATA, CEDMAlternateIdentifiers, IEDMAlternateIdentifiers, EDMAlternateIdentifiers,           \
      "{390F43E4-AC97-43DE-B4D0-44379CFAC7F4}", "{9EC949BF-75F9-4AC3-8207-22B57E5FC7E6}",          \
      "Plintary.CEDMAlternateIdentifie.1", "Plintary.CEDMAlternateIdentifiers", 115)               \
    C(DATA, CEDMAttachment, IEDMAttachment, EDMAttachment,                                         \
      "{714B8C71-8E76-459E-9F2D-FB469F307049}", "{17145C17-2523-4EFE-B07E-FAC00793323B}",          \
      "Plintary.CEDMAttachment.1", "Plintary.CEDMAttachment", 112)                                 \
    C(DATA, CEDMOtherAttributes, IEDMOtherAttributes, EDMOtherAttributes,                          \
      "{41706A32-3251-48AE-8AC6-9DB6B0F9482C}", "{38CE89A8-AD2B-4CF9-95BE-D6C41134671A}",          \
      "Plintary.CEDMOtherAttributes.1", "Plintary.CEDMOtherAttributes", 105)                       \
    C(DATA, CEDMOtherAttribute, IEDMOtherAttribute, EDMOtherAttribute,                             \
      "{6B6402AD-082A-484C-A55B-7D6689054DF5}", "{7509D479-3A19-4EB9-85DA-590CF2689E32}",          \
      "Plintary.CEDMOtherAttribute.1", "Plintary.CEDMOtherAttribute", 106)                         \
    C(DATA, CEDMApprovedManufacturerList, IEDMApprovedManufacturerList,                            \
      EDMApprovedManufacturerList, "{4A85608F-A7A2-4DF9-AEA1-87ECF7CE4096}",                       \
      "{1C2F4CF9-2CA8-4CD2-AF03-5B734C10B657}", "Plintary.CEDMApprovedManufactur.1",               \
      "Plintary.CEDMApprovedManufacturer", 114)                                                    \
    C(DATA, CEDMApprovedManufacturerListItem, IEDMApprovedManufacturerListItem,                    \
      EDMApprovedManufacturerListItem, "{D6B69729-F5CD-4BD8-BCAD-CB08B671AE76}",                   \
      "{EE204F8D-358B-4ECB-9602-CFB0F99EAB56}", "Plintary.CEDMApprovedManufactur.1",               \
      "Plintary.CEDMApprovedManufacturer", 113)                                                    \
    C(DATA, CEDMAttachments, IEDMAttachments, EDMAttachments,                                      \
      "{8C2F42FB-374B-4FD6-900E-BAFFA5CFD900}", "{FC6C9833-CB83-46A2-9C7F-090A53C71E71}",          \
      "Plintary.CEDMAttachments.1", "Plintary.CEDMAttachments", 111)                               \
    C(DATA, CEDMBillOfMaterial, IEDMBillOfMaterial, EDMBillOfMaterial,                             \
      "{FC0AE5D1-94EB-4602-A0E8-1F76D4EACBDC}", "{88AA90E1-462A-40AE-A43A-7C26E35A1BD2}",          \
      "Plintary.CEDMBillOfMaterial.1", "Plintary.CEDMBillOfMaterial", 110)                         \
    C(DATA, CEDMBillOfMaterialItem, IEDMBillOfMaterialItem, EDMBillOfMaterialItem,                 \
      "{628858A4-2611-47D9-AB78-C07C69B800D4}", "{642E7EAF-A858-4C9D-B80E-2FE702D760F8}",          \
      "Plintary.CEDMBillOfMaterialItem.1", "Plintary.CEDMBillOfMaterialItem", 109)                 \
    C(DATA, CEDMPackageData, IEDMPackageData, EDMPackageData,                                      \
      "{17AADACE-1E9C-4162-A415-A63C230C3A54}", "{26EB1311-3879-42EE-95FF-5E87598F51F0}",          \
      "Plintary.CEDMPackageData.1", "Plintary.CEDMPackageData", 104)                               \
    C(DATA, CEDMItems, IEDMItems, EDMItems, "{FC202BDB-5565-4154-AF8D-443EE7FA2AE2}",              \
      "{A5EC4AF2-2F17-4227-AA18-F47EB48E0645}", "Plintary.CEDMItems.1", "Plintary.CEDMItems", 107) \
    C(WRAPPER, CGorvexWrapper, IGorvexWrapper, Wrapper, "{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}",  \
      "{E810A77F-645E-43BA-B11B-1F4FF3ECA9F8}", "Plintary.CGorvexWrapper.1",                       \
      "Plintary.CGorvexWrapper", 103)                                                              \
    C(DATA, CEDMItem, IEDMItem, EDMItem, "{694177E9-6851-4913-901A-C2FA9A8C66BA}",                 \
      "{7585440E-315D-4721-963E-2E3494FD101D}", "Plintary.CEDMItem.1", "Plintary.CEDMItem", 108)

#define PLINTARY_MEMBERS_IGorvexWrapper(M, X)                                                      \
    M(X, OUT_TEXT_RESULT_DATA, 1, InitCreator, tempDwfFilePathName, IEDMPackageData, packageData)  \
    M(X, TEXT_RESULT_TEXT, 2, AddEPlotPage, resFilePathName, _, uniqueResID)                       \
    M(X, TEXT_RESULT_DATA, 3, InitParser, localDwfFilePathName, IEDMPackageData, packageData)      \
    M(X, NO_ARGUMENTS, 4, FinishCreator, _, _, _)                                                  \
    M(X, NO_ARGUMENTS, 5, FinishParser, _, _, _)                                                   \
    M(X, TEXT_RESULT_TEXT, 6, GetAttachmentFile, herfName, _, materializeFile)

// The data interfaces' members are part of the description of the EDM tree.
#define PLINTARY_MEMBERS_IEDMPackageData(M, X) PLINTARY_EDM_MEMBERS_EDMPackageData(M, X)
#define PLINTARY_MEMBERS_IEDMItems(M, X) PLINTARY_EDM_MEMBERS_EDMItems(M, X)
#define PLINTARY_MEMBERS_IEDMItem(M, X) PLINTARY_EDM_MEMBERS_EDMItem(M, X)
#define PLINTARY_MEMBERS_IEDMOtherAttributes(M, X) PLINTARY_EDM_MEMBERS_EDMOtherAttributes(M, X)
#define PLINTARY_MEMBERS_IEDMOtherAttribute(M, X) PLINTARY_EDM_MEMBERS_EDMOtherAttribute(M, X)
#define PLINTARY_MEMBERS_IEDMAttachments(M, X) PLINTARY_EDM_MEMBERS_EDMAttachments(M, X)
#define PLINTARY_MEMBERS_IEDMAttachment(M, X) PLINTARY_EDM_MEMBERS_EDMAttachment(M, X)
#define PLINTARY_MEMBERS_IEDMBillOfMaterial(M, X) PLINTARY_EDM_MEMBERS_EDMBillOfMaterial(M, X)
#define PLINTARY_MEMBERS_IEDMBillOfMaterialItem(M, X)                                              \
    PLINTARY_EDM_MEMBERS_EDMBillOfMaterialItem(M, X)
#define PLINTARY_MEMBERS_IEDMApprovedManufacturerList(M, X)                                        \
    PLINTARY_EDM_MEMBERS_EDMApprovedManufacturerList(M, X)
#define PLINTARY_MEMBERS_IEDMApprovedManufacturerListItem(M, X)                                    \
    PLINTARY_EDM_MEMBERS_EDMApprovedManufacturerListItem(M, X)
#define PLINTARY_MEMBERS_IEDMAlternateIdentifiers(M, X)                                            \
    PLINTARY_EDM_MEMBERS_EDMAlternateIdentifiers(M, X)
#define PLINTARY_MEMBERS_IEDMAlternateIdentifier(M, X)                                             \
    PLINTARY_EDM_MEMBERS_EDMAlternateIdentifier(M, X)
