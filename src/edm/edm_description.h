// The one description of the EDM tree. The model's element classes and their typed
// accessors, the document's writing and reading, the automation data objects and the JSON
// form of the tree are all expanded from these tables, so they cannot drift apart.
//
// PLINTARY_EDM_CLASSES(C) lists the thirteen element classes, every class after the
// classes of its children:
//   C(Class, element name, opening)
// opening is WithDeclarations (the element writes its own namespace declarations and
// forgets every prefix when it closes) or Plain.
//
// PLINTARY_EDM_ATTRIBUTES_<Class>(A) lists a class's attributes in declaration order:
//   A(XML name, initial value, validity, written position)
// Every attribute holds its initial value from the moment the element exists. validity is
// Checked when a complete element must hold the attribute, Unchecked when it need not: a
// record only, expanded into nothing, since an element that holds every attribute from the
// start is never incomplete. written position is the attribute's place among the written
// attributes.
//
// PLINTARY_EDM_CHILDREN_<Class>(LIST, ONE) lists a class's children in field order, which
// is also the order they are written in; a class has at most one list, and it comes first:
//   LIST(Child class, Name, JSON key)  a list: Add<Name>, Get<Name>Count, Get<Name>(index)
//   ONE(Child class, Name, JSON key)   an optional single child: Set<Name>, Get<Name>
// In JSON a class without attributes is written as the array of its list, under the key
// its parent gives it; its own list has no key.
//
// PLINTARY_EDM_MEMBERS_<Class>(M, X) lists the automation members of the class's data
// object in DISPID (and vtable slot) order:
//   M(X, kind, DISPID, name, a, b, result name)
// with these kinds:
//   PROP   a read/write text property bound to the attribute of the same name; a is its
//          rule (Plain, UniqueId or a normalisation table), b is unused (_)
//   ADD    appends a new child: a is the child interface, b the list's Name
//   SET    installs a new single child: a is the child interface, b the child's Name
//   GET    the single child b, or none: a is the child interface
//   GETAT  the child of list b at a 1-based index, or none: a is the child interface
//   COUNT  the number of children in list b; a is unused (_)
// The JSON form of an element lists its attributes in this order too.
#pragma once

// Holds the EDM tree as macro tables that produce nothing until a user passes in its own macro to
// be expanded for each row. The class list gives the names, and a class name joined to one of the
// three table prefixes names that class's attributes, children or automation members, which is why
// a class without attributes or children still has an empty table. The tables refer to each other
// by name: a PROP row repeats an attribute's XML name, the other member kinds repeat a child's
// Name. A renamed row or a new class must therefore be carried through all the tables.
#define PLINTARY_EDM_CLASSES(C)                                                                    \
    C(EDMAlternateIdentifier, "AlternateIdentifier", WithDeclarations)                             \
    C(EDMAlternateIdentifiers, "AlternateIdentifiers", WithDeclarations)                           \
    C(EDMOtherAttribute, "OtherAttribute", Plain)                                                  \
    C(EDMOtherAttributes, "OtherAttributes", Plain)                                                \
    C(EDMAttachment, "Attachment", WithDeclarations)                                               \
    C(EDMAttachments, "Attachments", WithDeclarations)                                             \
    C(EDMBillOfMaterialItem, "BillOfMaterialItem", WithDeclarations)                               \
    C(EDMBillOfMaterial, "BillOfMaterial", WithDeclarations)                                       \
    C(EDMApprovedManufacturerListItem, "ApprovedManufacturerListItem", WithDeclarations)           \
    C(EDMApprovedManufacturerList, "ApprovedManufacturerList", WithDeclarations)                   \
    C(EDMItem, "Item", Plain)                                                                      \
    C(EDMItems, "Items", Plain)                                                                    \
    C(EDMPackageData, "PackageData", WithDeclarations)

// ---- Attributes ---------------------------------------------------------------------
// Not every initial value is the capitalised attribute name: "BillOfMaterialItemuniqueID"
// and "Alternateidentifiernumber" are deliberate and must stay exactly as they are.

#define PLINTARY_EDM_ATTRIBUTES_EDMPackageData(A)                                                  \
    A(documentID, "DocumentID", Checked, 0)                                                        \
    A(documentCreateDate, "DocumentCreateDate", Checked, 1)                                        \
    A(documentModificationDate, "DocumentModificationDate", Checked, 2)                            \
    A(originatorByName, "OriginatorByName", Checked, 3)                                            \
    A(originatedByID, "OriginatedByID", Checked, 4)                                                \
    A(description, "Description", Checked, 5)

// Being empty decides the JSON form: the class is written as a bare array, so the package data
// holds "items": [{...}, {...}] with no object between. An attribute added here would have no
// place in that array, and the list in the children table would then need a key.
#define PLINTARY_EDM_ATTRIBUTES_EDMItems(A)

// The written positions run from 0 to 17 without a gap and follow the declaration order, which is
// also the order of the PROP members 1 to 18. A new attribute written last takes position 18; one
// put in the middle means renumbering the rows after it, since two attributes cannot share a
// place.
#define PLINTARY_EDM_ATTRIBUTES_EDMItem(A)                                                         \
    A(itemID, "ItemID", Unchecked, 0)                                                              \
    A(itemUniqueID, "ItemUniqueID", Unchecked, 1)                                                  \
    A(globalLifeCyclePhase, "GlobalLifeCyclePhase", Unchecked, 2)                                  \
    A(globalLifeCyclePhaseOtherDescription, "GlobalLifeCyclePhaseOtherDescription", Unchecked, 3)  \
    A(globalProductType, "GlobalProductType", Unchecked, 4)                                        \
    A(itemClassification, "ItemClassification", Unchecked, 5)                                      \
    A(revisionID, "RevisionID", Unchecked, 6)                                                      \
    A(category, "Category", Unchecked, 7)                                                          \
    A(globalUnitOfMeasure, "GlobalUnitOfMeasure", Unchecked, 8)                                    \
    A(globalAccuracy, "GlobalAccuracy", Unchecked, 9)                                              \
    A(globalMinQuantity, "GlobalMinQuantity", Unchecked, 10)                                       \
    A(makeBuy, "MakeBuy", Unchecked, 11)                                                           \
    A(makeBuyOtherDescription, "MakeBuyOtherDescription", Unchecked, 12)                           \
    A(revisionReleasedDate, "RevisionReleasedDate", Unchecked, 13)                                 \
    A(ownerName, "OwnerName", Unchecked, 14)                                                       \
    A(ownerContactID, "OwnerContactID", Unchecked, 15)                                             \
    A(isTopLevel, "IsTopLevel", Unchecked, 16)                                                     \
    A(description, "Description", Unchecked, 17)

// This one attribute makes the class a JSON object instead of an array: {"groupLabel": "Size",
// "attributes": [...]}. That is why its list has a key, while the lists of the classes without
// attributes have an empty one.
#define PLINTARY_EDM_ATTRIBUTES_EDMOtherAttributes(A) A(groupLabel, "GroupLabel", Checked, 0)

// An element read with only name="Width" and value="5" still holds six attributes: units then
// reads "Units" and dataType reads "DataType", because absent attributes keep their initial
// values. An attribute that was not set thus shows its initial text, not an empty string.
// dataTypeOtherDescription is the one row a complete element need not hold.
#define PLINTARY_EDM_ATTRIBUTES_EDMOtherAttribute(A)                                               \
    A(name, "Name", Checked, 0)                                                                    \
    A(value, "Value", Checked, 1)                                                                  \
    A(units, "Units", Checked, 2)                                                                  \
    A(dataType, "DataType", Checked, 3)                                                            \
    A(dataTypeOtherDescription, "DataTypeOtherDescription", Unchecked, 4)                          \
    A(description, "Description", Checked, 5)

// The same class serves the package data, an item and a bill of material item, so an attribute
// added here would change the JSON form from array to object in all three places.
#define PLINTARY_EDM_ATTRIBUTES_EDMAttachments(A)

// isFileInPackage is written last, at position 10, but is automation member 8, ahead of
// description. JSON follows the member order, so the two forms of one attachment carry it in
// different places. The values are text, fileSize and isFileInPackage included: until set they
// read "FileSize" and "IsFileInPackage", so code that converts them must expect text that is no
// number or flag.
#define PLINTARY_EDM_ATTRIBUTES_EDMAttachment(A)                                                   \
    A(fileName, "FileName", Unchecked, 0)                                                          \
    A(universalResourceID, "UniversalResourceID", Unchecked, 1)                                    \
    A(fileID, "FileID", Unchecked, 2)                                                              \
    A(versionID, "VersionID", Unchecked, 3)                                                        \
    A(fileSize, "FileSize", Unchecked, 4)                                                          \
    A(checkSum, "CheckSum", Unchecked, 5)                                                          \
    A(description, "Description", Unchecked, 6)                                                    \
    A(globalMimeType, "GlobalMimeType", Unchecked, 7)                                              \
    A(attachmentCreateDate, "AttachmentCreateDate", Unchecked, 8)                                  \
    A(attachmentModificationDate, "AttachmentModificationDate", Unchecked, 9)                      \
    A(isFileInPackage, "IsFileInPackage", Unchecked, 10)

// A bill of material holds nothing but its rows; what describes a row belongs to
// EDMBillOfMaterialItem below.
#define PLINTARY_EDM_ATTRIBUTES_EDMBillOfMaterial(A)

// The document carries billOfMaterialType last, after notes.
#define PLINTARY_EDM_ATTRIBUTES_EDMBillOfMaterialItem(A)                                           \
    A(billOfMaterialItemID, "BillOfMaterialItemID", Unchecked, 0)                                  \
    A(billOfMaterialItemUniqueID, "BillOfMaterialItemuniqueID", Unchecked, 1)                      \
    A(billOfMaterialTypeOtherDescription, "BillOfMaterialTypeOtherDescription", Unchecked, 2)      \
    A(billOfMaterialType, "BillOfMaterialType", Unchecked, 8)                                      \
    A(revisionID, "RevisionID", Unchecked, 3)                                                      \
    A(itemQuantity, "ItemQuantity", Unchecked, 4)                                                  \
    A(billOfMaterialUnitOfMeasure, "BillOfMaterialUnitOfMeasure", Unchecked, 5)                    \
    A(description, "Description", Unchecked, 6)                                                    \
    A(notes, "Notes", Unchecked, 7)

#define PLINTARY_EDM_ATTRIBUTES_EDMApprovedManufacturerList(A)

// The positions run from 0 to 7 in declaration order. The row for
// globalManufacturerPartStatusCodeOther is broken over two lines, and the 4 on the second line is
// still its written position.
#define PLINTARY_EDM_ATTRIBUTES_EDMApprovedManufacturerListItem(A)                                 \
    A(manufacturerPartID, "ManufacturerPartID", Unchecked, 0)                                      \
    A(manufacturerPartUniqueID, "ManufacturerPartUniqueID", Unchecked, 1)                          \
    A(manufacturerContactID, "ManufacturerContactID", Unchecked, 2)                                \
    A(globalManufacturerPartStatusCode, "GlobalManufacturerPartStatusCode", Unchecked, 3)          \
    A(globalManufacturerPartStatusCodeOther, "GlobalManufacturerPartStatusCodeOther", Unchecked,   \
      4)                                                                                           \
    A(globalPreferredStatusCode, "GlobalPreferredStatusCode", Unchecked, 5)                        \
    A(description, "Description", Unchecked, 6)                                                    \
    A(manufacturedBy, "ManufacturedBy", Unchecked, 7)

#define PLINTARY_EDM_ATTRIBUTES_EDMAlternateIdentifiers(A)

// The two columns differ in more than the first letter: the attribute is
// alternateIdentifierNumber, while the text it starts with is "Alternateidentifiernumber". XML
// names are case-sensitive, so a document must spell the attribute as in the first column; the
// second is only data and cannot be derived from it.
#define PLINTARY_EDM_ATTRIBUTES_EDMAlternateIdentifier(A)                                          \
    A(alternateIdentifierNumber, "Alternateidentifiernumber", Checked, 0)                          \
    A(description, "Description", Checked, 1)

// ---- Children -------------------------------------------------------------------------

#define PLINTARY_EDM_CHILDREN_EDMPackageData(LIST, ONE)                                            \
    LIST(EDMOtherAttributes, OtherAttributes, "otherAttributes")                                   \
    ONE(EDMItems, Items, "items")                                                                  \
    ONE(EDMAttachments, Attachments, "attachments")

// The key is empty because the array takes the key "items" from the row in the package data's
// table.
#define PLINTARY_EDM_CHILDREN_EDMItems(LIST, ONE) LIST(EDMItem, Item, "")

// Four single children are more than any other class has. EDMBuilder keeps single children in an
// array of EDMObject::MaxSingleChildren slots, so that constant must not fall below the number of
// ONE rows here. When an Item element is read with two BillOfMaterial elements, the second takes
// the slot of the first, whereas OtherAttributes elements are all appended if valid. The row order
// fixes the written order: the attribute groups, the bill of material, the identifiers, the
// manufacturers, then the attachments.
#define PLINTARY_EDM_CHILDREN_EDMItem(LIST, ONE)                                                   \
    LIST(EDMOtherAttributes, OtherAttributes, "otherAttributes")                                   \
    ONE(EDMBillOfMaterial, BillOfMaterial, "billOfMaterial")                                       \
    ONE(EDMAlternateIdentifiers, AlternateIdentifiers, "alternateIdentifiers")                     \
    ONE(EDMApprovedManufacturerList, ApprovedManufacturerList, "approvedManufacturerList")         \
    ONE(EDMAttachments, Attachments, "attachments")

// The key "attributes" is needed because groupLabel stands beside the list in the same JSON
// object. The rows themselves are found one level below the parent's "otherAttributes", which is
// an array of such groups.
#define PLINTARY_EDM_CHILDREN_EDMOtherAttributes(LIST, ONE)                                        \
    LIST(EDMOtherAttribute, OtherAttribute, "attributes")

// A leaf: the branches that carry attribute groups end here. Since no class lists itself or one of
// its ancestors as a child, the depth of the tree is bounded by these tables, and code that
// descends through them needs no limit of its own.
#define PLINTARY_EDM_CHILDREN_EDMOtherAttribute(LIST, ONE)

// An empty key again, as the parent's "attachments" already names the array.
#define PLINTARY_EDM_CHILDREN_EDMAttachments(LIST, ONE) LIST(EDMAttachment, Attachment, "")

// Attachments carry attribute groups of their own, which makes the longest chain in the tree nine
// elements: package data, items, item, bill of material, its item, attachments, attachment, other
// attributes, other attribute.
#define PLINTARY_EDM_CHILDREN_EDMAttachment(LIST, ONE)                                             \
    LIST(EDMOtherAttributes, OtherAttributes, "otherAttributes")

// The rows are bill of material items and not items, so a bill does not nest further items inside
// an item. This keeps the class order in PLINTARY_EDM_CLASSES possible, where each class follows
// its children: a row listing EDMItem here would close a circle.
#define PLINTARY_EDM_CHILDREN_EDMBillOfMaterial(LIST, ONE)                                         \
    LIST(EDMBillOfMaterialItem, BillOfMaterialItem, "")

// The list stands before the single child, as the rule for these tables asks, so the attribute
// groups are written ahead of the attachments whatever the order in which a caller added them.
#define PLINTARY_EDM_CHILDREN_EDMBillOfMaterialItem(LIST, ONE)                                     \
    LIST(EDMOtherAttributes, OtherAttributes, "otherAttributes")                                   \
    ONE(EDMAttachments, Attachments, "attachments")

// Like the bill of material, a class that exists only to hold its list; the item's key
// "approvedManufacturerList" names the array directly.
#define PLINTARY_EDM_CHILDREN_EDMApprovedManufacturerList(LIST, ONE)                               \
    LIST(EDMApprovedManufacturerListItem, ApprovedManufacturerListItem, "")

// EDMAlternateIdentifiers is used here and in EDMItem, which is why it stands near the top of
// PLINTARY_EDM_CLASSES, before both. Moving it below either of them would break the rule that
// children come first.
#define PLINTARY_EDM_CHILDREN_EDMApprovedManufacturerListItem(LIST, ONE)                           \
    LIST(EDMOtherAttributes, OtherAttributes, "otherAttributes")                                   \
    ONE(EDMAlternateIdentifiers, AlternateIdentifiers, "alternateIdentifiers")

// The parent's key "alternateIdentifiers" names the array, so an item with two of them is written
// as "alternateIdentifiers": [{...}, {...}].
#define PLINTARY_EDM_CHILDREN_EDMAlternateIdentifiers(LIST, ONE)                                   \
    LIST(EDMAlternateIdentifier, AlternateIdentifier, "")

// The other leaf of the tree besides EDMOtherAttribute: it has attributes only.
#define PLINTARY_EDM_CHILDREN_EDMAlternateIdentifier(LIST, ONE)

// ---- Automation members -----------------------------------------------------------------

#define PLINTARY_EDM_MEMBERS_EDMPackageData(M, X)                                                  \
    M(X, SET, 1, SetEDMItems, IEDMItems, Items, itemsRef)                                          \
    M(X, ADD, 2, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes,                      \
      itemsRefotherAttributesRef)                                                                  \
    M(X, SET, 3, SetEDMAttachments, IEDMAttachments, Attachments, attachmentsRef)                  \
    M(X, PROP, 4, documentID, Plain, _, pVal)                                                      \
    M(X, PROP, 5, documentCreateDate, Plain, _, pVal)                                              \
    M(X, PROP, 6, documentModificationDate, Plain, _, pVal)                                        \
    M(X, PROP, 7, originatorByName, Plain, _, pVal)                                                \
    M(X, PROP, 8, originatedByID, Plain, _, pVal)                                                  \
    M(X, PROP, 9, description, Plain, _, pVal)                                                     \
    M(X, GET, 10, GetEDMItems, IEDMItems, Items, items)                                            \
    M(X, GET, 11, GetEDMAttachments, IEDMAttachments, Attachments, attachments)                    \
    M(X, GETAT, 12, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)  \
    M(X, COUNT, 13, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)

// The DISPID column counts up from 1 without a gap in every one of these tables. Clients compiled
// against an interface call by vtable slot and late-bound ones by DISPID, so inserting, removing
// or swapping rows breaks existing callers. The count and the 1-based index belong together: with
// a count of 3 the valid indexes are 1, 2 and 3, and both 0 and 4 answer none.
#define PLINTARY_EDM_MEMBERS_EDMItems(M, X)                                                        \
    M(X, ADD, 1, AddEDMItem, IEDMItem, Item, item)                                                 \
    M(X, COUNT, 2, GetEDMItemCount, _, Item, itemCount)                                            \
    M(X, GETAT, 3, GetEDMItem, IEDMItem, Item, item)

// The PROP rows must name attributes of the item's attribute table exactly, since the name is what
// binds them. Three have a rule other than Plain: itemUniqueID, globalLifeCyclePhase and makeBuy;
// the last two are each followed by a Plain property for the other description. The SET rows come
// in another order than the children table (attachments are 20, the bill of material 21), which
// has no effect on the document, as the children table alone fixes the order written.
#define PLINTARY_EDM_MEMBERS_EDMItem(M, X)                                                         \
    M(X, PROP, 1, itemID, Plain, _, pVal)                                                          \
    M(X, PROP, 2, itemUniqueID, UniqueId, _, pVal)                                                 \
    M(X, PROP, 3, globalLifeCyclePhase, LifeCyclePhase, _, pVal)                                   \
    M(X, PROP, 4, globalLifeCyclePhaseOtherDescription, Plain, _, pVal)                            \
    M(X, PROP, 5, globalProductType, Plain, _, pVal)                                               \
    M(X, PROP, 6, itemClassification, Plain, _, pVal)                                              \
    M(X, PROP, 7, revisionID, Plain, _, pVal)                                                      \
    M(X, PROP, 8, category, Plain, _, pVal)                                                        \
    M(X, PROP, 9, globalUnitOfMeasure, Plain, _, pVal)                                             \
    M(X, PROP, 10, globalAccuracy, Plain, _, pVal)                                                 \
    M(X, PROP, 11, globalMinQuantity, Plain, _, pVal)                                              \
    M(X, PROP, 12, makeBuy, MakeBuy, _, pVal)                                                      \
    M(X, PROP, 13, makeBuyOtherDescription, Plain, _, pVal)                                        \
    M(X, PROP, 14, revisionReleasedDate, Plain, _, pVal)                                           \
    M(X, PROP, 15, ownerName, Plain, _, pVal)                                                      \
    M(X, PROP, 16, ownerContactID, Plain, _, pVal)                                                 \
    M(X, PROP, 17, isTopLevel, Plain, _, pVal)                                                     \
    M(X, PROP, 18, description, Plain, _, pVal)                                                    \
    M(X, ADD, 19, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributs)     \
    M(X, SET, 20, SetEDMAttachments, IEDMAttachments, Attachments, attachmentsRef)                 \
    M(X, SET, 21, SetEDMBillOfMaterial, IEDMBillOfMaterial, BillOfMaterial, bomRef)                \
    M(X, SET, 22, SetEDMApprovedManufacturerList, IEDMApprovedManufacturerList,                    \
      ApprovedManufacturerList, approvedManufacturerListRef)                                       \
    M(X, SET, 23, SetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,      \
      alternateIdentifiersRef)                                                                     \
    M(X, COUNT, 24, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)          \
    M(X, GETAT, 25, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)  \
    M(X, GET, 26, GetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,      \
      alternateIdentifiers)                                                                        \
    M(X, GET, 27, GetEDMApprovedManufacturerList, IEDMApprovedManufacturerList,                    \
      ApprovedManufacturerList, approvedManufacturerList)                                          \
    M(X, GET, 28, GetEDMAttachments, IEDMAttachments, Attachments, attachments)                    \
    M(X, GET, 29, GetEDMBillOfMaterial, IEDMBillOfMaterial, BillOfMaterial, billOfMaterial)

// ADD comes first and the property second, so groupLabel has DISPID 2 although it is the class's
// only attribute. DISPIDs count members of all kinds, not attributes, and must not be taken for
// written positions.
#define PLINTARY_EDM_MEMBERS_EDMOtherAttributes(M, X)                                              \
    M(X, ADD, 1, AddEDMOtherAttribute, IEDMOtherAttribute, OtherAttribute, OtherAttributeRef)      \
    M(X, PROP, 2, groupLabel, Plain, _, pVal)                                                      \
    M(X, COUNT, 3, GetEDMOtherAttributeCount, _, OtherAttribute, otherAttributeCount)              \
    M(X, GETAT, 4, GetEDMOtherAttribute, IEDMOtherAttribute, OtherAttribute, otherAttribute)

// Here each DISPID is the written position plus one: dataType is written at 3 and is member 4.
// That holds by coincidence of the two tables and not by rule, as EDMAttachment shows. dataType is
// the one property with a normalisation table; its other description is taken as Plain text.
#define PLINTARY_EDM_MEMBERS_EDMOtherAttribute(M, X)                                               \
    M(X, PROP, 1, name, Plain, _, pVal)                                                            \
    M(X, PROP, 2, value, Plain, _, pVal)                                                           \
    M(X, PROP, 3, units, Plain, _, pVal)                                                           \
    M(X, PROP, 4, dataType, DataType, _, pVal)                                                     \
    M(X, PROP, 5, dataTypeOtherDescription, Plain, _, pVal)                                        \
    M(X, PROP, 6, description, Plain, _, pVal)

// GETAT stands before COUNT here and in the two list classes for bills of material and
// manufacturers, but after it in EDMItems and EDMAlternateIdentifiers. The order is part of each
// interface, so the tables cannot be made alike without moving slots.
#define PLINTARY_EDM_MEMBERS_EDMAttachments(M, X)                                                  \
    M(X, ADD, 1, AddEDMAttachment, IEDMAttachment, Attachment, attachmentRef)                      \
    M(X, GETAT, 2, GetEDMAttachment, IEDMAttachment, Attachment, attachment)                       \
    M(X, COUNT, 3, GetEDMAttachmentCount, _, Attachment, attachmentCount)

// The properties start at 2, after ADD, and all are Plain. isFileInPackage is member 8, between
// checkSum and description, while the attribute table writes it last; the JSON form takes its
// order from here.
#define PLINTARY_EDM_MEMBERS_EDMAttachment(M, X)                                                   \
    M(X, ADD, 1, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)     \
    M(X, PROP, 2, fileName, Plain, _, pVal)                                                        \
    M(X, PROP, 3, universalResourceID, Plain, _, pVal)                                             \
    M(X, PROP, 4, fileID, Plain, _, pVal)                                                          \
    M(X, PROP, 5, versionID, Plain, _, pVal)                                                       \
    M(X, PROP, 6, fileSize, Plain, _, pVal)                                                        \
    M(X, PROP, 7, checkSum, Plain, _, pVal)                                                        \
    M(X, PROP, 8, isFileInPackage, Plain, _, pVal)                                                 \
    M(X, PROP, 9, description, Plain, _, pVal)                                                     \
    M(X, PROP, 10, globalMimeType, Plain, _, pVal)                                                 \
    M(X, PROP, 11, attachmentCreateDate, Plain, _, pVal)                                           \
    M(X, PROP, 12, attachmentModificationDate, Plain, _, pVal)                                     \
    M(X, COUNT, 13, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)          \
    M(X, GETAT, 14, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)

// ADD and GETAT hand out the same child interface from the same list: a row added to an empty bill
// is then found at index 1, and the count answers 1.
#define PLINTARY_EDM_MEMBERS_EDMBillOfMaterial(M, X)                                               \
    M(X, ADD, 1, AddEDMBillOfMaterialItem, IEDMBillOfMaterialItem, BillOfMaterialItem,             \
      billOfMaterialItem)                                                                          \
    M(X, GETAT, 2, GetEDMBillOfMaterialItem, IEDMBillOfMaterialItem, BillOfMaterialItem,           \
      billOfMaterialItem)                                                                          \
    M(X, COUNT, 3, GetEDMBillOfMaterialItemCount, _, BillOfMaterialItem, billOfMaterialItemCount)

// The class has three different orders. The declaration has billOfMaterialTypeOtherDescription
// before billOfMaterialType; the document writes the type last, at position 8, after notes at 7;
// and here, as in JSON, the type is member 5 with its other description following as 6. Changing
// one order leaves the other two as they are, so each table has to be checked by itself. The
// unique identifier takes the UniqueId rule and the type its own normalisation table.
#define PLINTARY_EDM_MEMBERS_EDMBillOfMaterialItem(M, X)                                           \
    M(X, ADD, 1, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)     \
    M(X, SET, 2, SetEDMAttachments, IEDMAttachments, Attachments, attachments)                     \
    M(X, PROP, 3, billOfMaterialItemID, Plain, _, pVal)                                            \
    M(X, PROP, 4, billOfMaterialItemUniqueID, UniqueId, _, pVal)                                   \
    M(X, PROP, 5, billOfMaterialType, BillOfMaterialType, _, pVal)                                 \
    M(X, PROP, 6, billOfMaterialTypeOtherDescription, Plain, _, pVal)                              \
    M(X, PROP, 7, revisionID, Plain, _, pVal)                                                      \
    M(X, PROP, 8, itemQuantity, Plain, _, pVal)                                                    \
    M(X, PROP, 9, billOfMaterialUnitOfMeasure, Plain, _, pVal)                                     \
    M(X, PROP, 10, description, Plain, _, pVal)                                                    \
    M(X, PROP, 11, notes, Plain, _, pVal)                                                          \
    M(X, GET, 12, GetEDMAttachments, IEDMAttachments, Attachments, attachments)                    \
    M(X, COUNT, 13, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)          \
    M(X, GETAT, 14, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)

// The b column names the list by its Name in the children table, ApprovedManufacturerListItem,
// without the EDM prefix that the class and interface names carry.
#define PLINTARY_EDM_MEMBERS_EDMApprovedManufacturerList(M, X)                                     \
    M(X, ADD, 1, AddEDMApprovedManufacturerListItem, IEDMApprovedManufacturerListItem,             \
      ApprovedManufacturerListItem, approvedManufacturerListItem)                                  \
    M(X, GETAT, 2, GetEDMApprovedManufacturerListItem, IEDMApprovedManufacturerListItem,           \
      ApprovedManufacturerListItem, approvedManufacturerListItem)                                  \
    M(X, COUNT, 3, GetEDMApprovedManufacturerListItemCount, _, ApprovedManufacturerListItem,       \
      approvedManufacturerListItemCount)

// Only globalManufacturerPartStatusCode goes through a normalisation table.
// manufacturerPartUniqueID is Plain despite its name, unlike the unique identifiers of items and
// bill of material items, which use the UniqueId rule; the rule column decides, not the name. The
// single child has a SET row and a GET row, 2 and 13, and both must name the same child.
#define PLINTARY_EDM_MEMBERS_EDMApprovedManufacturerListItem(M, X)                                 \
    M(X, ADD, 1, AddEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)     \
    M(X, SET, 2, SetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,       \
      alternateIdentifiers)                                                                        \
    M(X, PROP, 3, manufacturerPartID, Plain, _, pVal)                                              \
    M(X, PROP, 4, manufacturerPartUniqueID, Plain, _, pVal)                                        \
    M(X, PROP, 5, manufacturerContactID, Plain, _, pVal)                                           \
    M(X, PROP, 6, globalManufacturerPartStatusCode, PartStatus, _, pVal)                           \
    M(X, PROP, 7, globalManufacturerPartStatusCodeOther, Plain, _, pVal)                           \
    M(X, PROP, 8, globalPreferredStatusCode, Plain, _, pVal)                                       \
    M(X, PROP, 9, description, Plain, _, pVal)                                                     \
    M(X, PROP, 10, manufacturedBy, Plain, _, pVal)                                                 \
    M(X, COUNT, 11, GetEDMOtherAttributesCount, _, OtherAttributes, otherAttributesCount)          \
    M(X, GETAT, 12, GetEDMOtherAttributes, IEDMOtherAttributes, OtherAttributes, otherAttributes)  \
    M(X, GET, 13, GetEDMAlternateIdentifiers, IEDMAlternateIdentifiers, AlternateIdentifiers,      \
      alternateIdentifiers)

// COUNT is member 2 and GETAT member 3, as in EDMItems. Each row is one M call even where it runs
// over two lines, so a comma lost at a line end would change the number of arguments.
#define PLINTARY_EDM_MEMBERS_EDMAlternateIdentifiers(M, X)                                         \
    M(X, ADD, 1, AddEDMAlternateIdentifier, IEDMAlternateIdentifier, AlternateIdentifier,          \
      alternateIdentifierRef)                                                                      \
    M(X, COUNT, 2, GetEDMAlternateIdentifierCount, _, AlternateIdentifier,                         \
      alternateIdentifierCount)                                                                    \
    M(X, GETAT, 3, GetEDMAlternateIdentifier, IEDMAlternateIdentifier, AlternateIdentifier,        \
      alternateIdentifier)

// With no children there are only PROP rows, in the order of the attribute table. Both are Plain,
// so no normalisation table applies to them.
#define PLINTARY_EDM_MEMBERS_EDMAlternateIdentifier(M, X)                                          \
    M(X, PROP, 1, alternateIdentifierNumber, Plain, _, pVal)                                       \
    M(X, PROP, 2, description, Plain, _, pVal)
