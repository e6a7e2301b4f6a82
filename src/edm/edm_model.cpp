/*
 * Fixes, as compile-time constants, what each EDM element class looks like in XML, and hands that
 * layout to the class's base constructor. An attribute table gives names, initial texts and
 * checks; a layout joins the table to the element name, the kind of opening, a name resolution
 * and, where needed, a separate written order. The constructors add no logic of their own, so
 * changing how a class is laid out means changing its table or layout here. Since everything is
 * constexpr, the layouts are ready even for objects built during static initialisation.
 */
#include "edm/edm_model.h"

#include <iterator>

namespace DWFEDM {

namespace {

// Names for the last column of the tables. PackageData, OtherAttributes and AlternateIdentifier
// check every row, OtherAttribute all but one, and the remaining tables none.
constexpr bool Checked = true;
constexpr bool Unchecked = false;

using Opening = EDMOpening;
using Resolution = EDMNameResolution;

// N is deduced from the array, so the count follows when a row is added or removed. The layout
// keeps a pointer to the table rather than a copy, so the table must have static storage, as those
// below do. A null writtenOrder means that the class supplies no order of its own.
template <size_t N>
constexpr EDMLayout MakeLayout(const char* elementName, Opening opening,
                               const EDMAttributeSpec (&attributes)[N],
                               Resolution resolution = Resolution::OwnNameDecides,
                               const uint8_t* writtenOrder = nullptr) {
    return EDMLayout{elementName, opening, resolution, attributes, N, writtenOrder};
}

// For elements without attributes: the table pointer is null and the count 0, so nothing may read
// the table before looking at the count. It is separate from MakeLayout because an array of no
// elements cannot be passed there.
constexpr EDMLayout MakeContainerLayout(const char* elementName, Opening opening,
                                        Resolution resolution = Resolution::OwnNameDecides) {
    return EDMLayout{elementName, opening, resolution, nullptr, 0, nullptr};
}

// Not every initial value is the capitalised attribute name: "BillOfMaterialItemuniqueID"
// and "Alternateidentifiernumber" are deliberate and must stay exactly as they are.

constexpr EDMAttributeSpec PackageDataAttributes[] = {
    {"documentID", "DocumentID", Checked},
    {"documentCreateDate", "DocumentCreateDate", Checked},
    {"documentModificationDate", "DocumentModificationDate", Checked},
    {"originatorByName", "OriginatorByName", Checked},
    {"originatedByID", "OriginatedByID", Checked},
    {"description", "Description", Checked},
};

// Initial values are texts, whatever the attribute is about: a new item's isTopLevel reads
// "IsTopLevel", not a truth value, and globalMinQuantity is no number until one is set.
constexpr EDMAttributeSpec ItemAttributes[] = {
    {"itemID", "ItemID", Unchecked},
    {"itemUniqueID", "ItemUniqueID", Unchecked},
    {"globalLifeCyclePhase", "GlobalLifeCyclePhase", Unchecked},
    {"globalLifeCyclePhaseOtherDescription", "GlobalLifeCyclePhaseOtherDescription", Unchecked},
    {"globalProductType", "GlobalProductType", Unchecked},
    {"itemClassification", "ItemClassification", Unchecked},
    {"revisionID", "RevisionID", Unchecked},
    {"category", "Category", Unchecked},
    {"globalUnitOfMeasure", "GlobalUnitOfMeasure", Unchecked},
    {"globalAccuracy", "GlobalAccuracy", Unchecked},
    {"globalMinQuantity", "GlobalMinQuantity", Unchecked},
    {"makeBuy", "MakeBuy", Unchecked},
    {"makeBuyOtherDescription", "MakeBuyOtherDescription", Unchecked},
    {"revisionReleasedDate", "RevisionReleasedDate", Unchecked},
    {"ownerName", "OwnerName", Unchecked},
    {"ownerContactID", "OwnerContactID", Unchecked},
    {"isTopLevel", "IsTopLevel", Unchecked},
    {"description", "Description", Unchecked},
};

// Named by the pattern of class name plus Attributes, here for the class OtherAttributes. The
// table after it belongs to OtherAttribute, so take care which of the two you edit.
constexpr EDMAttributeSpec OtherAttributesAttributes[] = {
    {"groupLabel", "GroupLabel", Checked},
};

// The one table that mixes both kinds: dataTypeOtherDescription is the only row left unchecked.
constexpr EDMAttributeSpec OtherAttributeAttributes[] = {
    {"name", "Name", Checked},
    {"value", "Value", Checked},
    {"units", "Units", Checked},
    {"dataType", "DataType", Checked},
    {"dataTypeOtherDescription", "DataTypeOtherDescription", Unchecked},
    {"description", "Description", Checked},
};

// Sizes, dates and the package flag are held as text like the rest, so fileSize starts as
// "FileSize" and must be set before it is read as a number.
constexpr EDMAttributeSpec AttachmentAttributes[] = {
    {"fileName", "FileName", Unchecked},
    {"universalResourceID", "UniversalResourceID", Unchecked},
    {"fileID", "FileID", Unchecked},
    {"versionID", "VersionID", Unchecked},
    {"fileSize", "FileSize", Unchecked},
    {"checkSum", "CheckSum", Unchecked},
    {"description", "Description", Unchecked},
    {"globalMimeType", "GlobalMimeType", Unchecked},
    {"attachmentCreateDate", "AttachmentCreateDate", Unchecked},
    {"attachmentModificationDate", "AttachmentModificationDate", Unchecked},
    {"isFileInPackage", "IsFileInPackage", Unchecked},
};

// The row numbers matter here, because BillOfMaterialItemWrittenOrder refers to them:
// billOfMaterialType is row 3 and notes row 8. Inserting, removing or moving a row means
// renumbering that array as well.
constexpr EDMAttributeSpec BillOfMaterialItemAttributes[] = {
    {"billOfMaterialItemID", "BillOfMaterialItemID", Unchecked},
    {"billOfMaterialItemUniqueID", "BillOfMaterialItemuniqueID", Unchecked},
    {"billOfMaterialTypeOtherDescription", "BillOfMaterialTypeOtherDescription", Unchecked},
    {"billOfMaterialType", "BillOfMaterialType", Unchecked},
    {"revisionID", "RevisionID", Unchecked},
    {"itemQuantity", "ItemQuantity", Unchecked},
    {"billOfMaterialUnitOfMeasure", "BillOfMaterialUnitOfMeasure", Unchecked},
    {"description", "Description", Unchecked},
    {"notes", "Notes", Unchecked},
};
// The document carries billOfMaterialType last, after notes.
constexpr uint8_t BillOfMaterialItemWrittenOrder[] = {0, 1, 2, 4, 5, 6, 7, 8, 3};
// Compares the lengths only, so a repeated or missing index would still compile. Reading the array
// by position, place 3 takes row 4 (revisionID), place 7 takes row 8 (notes) and place 8 takes row
// 3 (billOfMaterialType).
static_assert(std::size(BillOfMaterialItemWrittenOrder) == std::size(BillOfMaterialItemAttributes));

// Here description is not the last row; manufacturedBy follows it. The table has no written order
// beside it, so rows can be added without renumbering anything.
constexpr EDMAttributeSpec ApprovedManufacturerListItemAttributes[] = {
    {"manufacturerPartID", "ManufacturerPartID", Unchecked},
    {"manufacturerPartUniqueID", "ManufacturerPartUniqueID", Unchecked},
    {"manufacturerContactID", "ManufacturerContactID", Unchecked},
    {"globalManufacturerPartStatusCode", "GlobalManufacturerPartStatusCode", Unchecked},
    {"globalManufacturerPartStatusCodeOther", "GlobalManufacturerPartStatusCodeOther", Unchecked},
    {"globalPreferredStatusCode", "GlobalPreferredStatusCode", Unchecked},
    {"description", "Description", Unchecked},
    {"manufacturedBy", "ManufacturedBy", Unchecked},
};

// The first initial value has a small i and a small n inside it, unlike the attribute name beside
// it.
constexpr EDMAttributeSpec AlternateIdentifierAttributes[] = {
    {"alternateIdentifierNumber", "Alternateidentifiernumber", Checked},
    {"description", "Description", Checked},
};

// AllMustResolve is given here and for OtherAttributes; both have tables in which every row is
// checked.
constexpr EDMLayout PackageDataLayout = MakeLayout(
    "PackageData", Opening::WithDeclarations, PackageDataAttributes, Resolution::AllMustResolve);
// The only layout with AlwaysTrue, and the only container that opens Plain; the other four
// containers open with declarations.
constexpr EDMLayout ItemsLayout =
    MakeContainerLayout("Items", Opening::Plain, Resolution::AlwaysTrue);
// Relies on the default resolution, OwnNameDecides, as do all layouts that name none.
constexpr EDMLayout ItemLayout = MakeLayout("Item", Opening::Plain, ItemAttributes);
constexpr EDMLayout OtherAttributesLayout = MakeLayout(
    "OtherAttributes", Opening::Plain, OtherAttributesAttributes, Resolution::AllMustResolve);
// The four Plain layouts are Items, Item, OtherAttributes and this one. The others open with their
// own declarations.
constexpr EDMLayout OtherAttributeLayout =
    MakeLayout("OtherAttribute", Opening::Plain, OtherAttributeAttributes);
// The container and its entries each open with declarations, so neither depends on the other for
// them. The three list and entry pairs below do the same.
constexpr EDMLayout AttachmentsLayout =
    MakeContainerLayout("Attachments", Opening::WithDeclarations);
constexpr EDMLayout AttachmentLayout =
    MakeLayout("Attachment", Opening::WithDeclarations, AttachmentAttributes);
constexpr EDMLayout BillOfMaterialLayout =
    MakeContainerLayout("BillOfMaterial", Opening::WithDeclarations);
// The resolution is spelled out although it equals the default, because the written order is the
// parameter after it and cannot be reached otherwise.
constexpr EDMLayout BillOfMaterialItemLayout =
    MakeLayout("BillOfMaterialItem", Opening::WithDeclarations, BillOfMaterialItemAttributes,
               Resolution::OwnNameDecides, BillOfMaterialItemWrittenOrder);
constexpr EDMLayout ApprovedManufacturerListLayout =
    MakeContainerLayout("ApprovedManufacturerList", Opening::WithDeclarations);
constexpr EDMLayout ApprovedManufacturerListItemLayout =
    MakeLayout("ApprovedManufacturerListItem", Opening::WithDeclarations,
               ApprovedManufacturerListItemAttributes);
constexpr EDMLayout AlternateIdentifiersLayout =
    MakeContainerLayout("AlternateIdentifiers", Opening::WithDeclarations);
// The row count of 2 comes from the table, and both rows are checked.
constexpr EDMLayout AlternateIdentifierLayout =
    MakeLayout("AlternateIdentifier", Opening::WithDeclarations, AlternateIdentifierAttributes);

}  // namespace

// The five classes built on EDMObjectWithOtherAttributes are this one, Item, Attachment,
// BillOfMaterialItem and ApprovedManufacturerListItem. The base is chosen here as well as in the
// class declaration, so the two must agree.
EDMPackageData::EDMPackageData() : EDMObjectWithOtherAttributes(PackageDataLayout) {}
// Containers use the plain EDMObject base and a layout without attributes.
EDMItems::EDMItems() : EDMObject(ItemsLayout) {}
EDMItem::EDMItem() : EDMObjectWithOtherAttributes(ItemLayout) {}
// Uses the plain base, so the group of other attributes does not itself carry such a group.
EDMOtherAttributes::EDMOtherAttributes() : EDMObject(OtherAttributesLayout) {}
EDMOtherAttribute::EDMOtherAttribute() : EDMObject(OtherAttributeLayout) {}
EDMAttachments::EDMAttachments() : EDMObject(AttachmentsLayout) {}
EDMAttachment::EDMAttachment() : EDMObjectWithOtherAttributes(AttachmentLayout) {}
EDMBillOfMaterial::EDMBillOfMaterial() : EDMObject(BillOfMaterialLayout) {}
// The only class whose layout brings a written order, so its attributes are not written in table
// order.
EDMBillOfMaterialItem::EDMBillOfMaterialItem()
    : EDMObjectWithOtherAttributes(BillOfMaterialItemLayout) {}
EDMApprovedManufacturerList::EDMApprovedManufacturerList()
    : EDMObject(ApprovedManufacturerListLayout) {}
EDMApprovedManufacturerListItem::EDMApprovedManufacturerListItem()
    : EDMObjectWithOtherAttributes(ApprovedManufacturerListItemLayout) {}
EDMAlternateIdentifiers::EDMAlternateIdentifiers() : EDMObject(AlternateIdentifiersLayout) {}
// Unlike the entries of the other lists with declarations, this one uses the plain base.
EDMAlternateIdentifier::EDMAlternateIdentifier() : EDMObject(AlternateIdentifierLayout) {}

}  // namespace DWFEDM
