/*
 * Builds the EDM model while an XML document is parsed: each element has a builder that owns one
 * model object, fills its attributes, takes finished children and hands the object on through
 * GetObject. Children of a list are added to the object at once; single children wait in numbered
 * slots until Finish installs them. A class is described in several places that must agree: its
 * RegisterChildren overload, its handler table, its AddChild or InstallSingles code and its
 * explicit instantiation. The package data builder is the root, made and read back by the two
 * functions at the end.
 */
#include "edm/edm_builders.h"

#include "xml/make_ref.h"

namespace DWFEDM {

using DWFUtil::ObjectRef;
using DWFXmlBuilder::ChildHandler;
using DWFXmlBuilder::ChildHandlerTable;
using DWFXmlBuilder::HandleChild;
using DWFXmlBuilder::NameRef;
using DWFXmlBuilder::ParserAttributes;
using DWFXmlFramework::MakeRef;

namespace {

// Indexes into singles_, with a meaning only within one class: slot 0 is the bill of material of
// an item but the items of a package. ItemSlot needs four places, so EDMObject::MaxSingleChildren
// may not be less than 4.
enum ItemSlot { BillOfMaterialSlot, AlternateIdentifiersSlot, ApprovedManufacturerListSlot, AttachmentsSlot };
enum PackageDataSlot { ItemsSlot, PackageAttachmentsSlot };

// The elements whose builders keep the namespace declarations met on them.
template <class Model>
constexpr bool KeepsPrefixMappings() {
    return std::is_same_v<Model, EDMPackageData> || std::is_same_v<Model, EDMItem> ||
           std::is_same_v<Model, EDMBillOfMaterialItem> ||
           std::is_same_v<Model, EDMApprovedManufacturerListItem>;
}

// Items are always named plainly, whatever the element was written as.
template <class Model>
NameRef ObjectName(const NameRef& name) {
    if constexpr (std::is_same_v<Model, EDMItem>)
        return DWFXmlFramework::SharedName("Item");
    else
        return name;
}

// The child elements each builder expects, by local name.
void RegisterChildren(EDMBuilder<EDMPackageData>& b) {
    // Each overload names the child classes that the handler table of the same model takes, and
    // lists them in the same order; a child goes into both or neither.
    b.RegisterChild<EDMBuilder<EDMOtherAttributes>>("OtherAttributes");
    b.RegisterChild<EDMBuilder<EDMAttachments>>("Attachments");
    b.RegisterChild<EDMBuilder<EDMItems>>("Items");
}
void RegisterChildren(EDMBuilder<EDMItems>& b) { b.RegisterChild<EDMBuilder<EDMItem>>("Item"); }
void RegisterChildren(EDMBuilder<EDMItem>& b) {
    b.RegisterChild<EDMBuilder<EDMOtherAttributes>>("OtherAttributes");
    b.RegisterChild<EDMBuilder<EDMBillOfMaterial>>("BillOfMaterial");
    b.RegisterChild<EDMBuilder<EDMAlternateIdentifiers>>("AlternateIdentifiers");
    b.RegisterChild<EDMBuilder<EDMApprovedManufacturerList>>("ApprovedManufacturerList");
    b.RegisterChild<EDMBuilder<EDMAttachments>>("Attachments");
}
void RegisterChildren(EDMBuilder<EDMOtherAttributes>& b) {
    b.RegisterChild<EDMBuilder<EDMOtherAttribute>>("OtherAttribute");
}
// A leaf; the overload must exist all the same, because the constructor calls RegisterChildren for
// every model.
void RegisterChildren(EDMBuilder<EDMOtherAttribute>&) {}
void RegisterChildren(EDMBuilder<EDMAttachments>& b) {
    b.RegisterChild<EDMBuilder<EDMAttachment>>("Attachment");
}
void RegisterChildren(EDMBuilder<EDMAttachment>& b) {
    b.RegisterChild<EDMBuilder<EDMOtherAttributes>>("OtherAttributes");
}
void RegisterChildren(EDMBuilder<EDMBillOfMaterial>& b) {
    b.RegisterChild<EDMBuilder<EDMBillOfMaterialItem>>("BillOfMaterialItem");
}
void RegisterChildren(EDMBuilder<EDMBillOfMaterialItem>& b) {
    b.RegisterChild<EDMBuilder<EDMOtherAttributes>>("OtherAttributes");
    b.RegisterChild<EDMBuilder<EDMAttachments>>("Attachments");
}
void RegisterChildren(EDMBuilder<EDMApprovedManufacturerList>& b) {
    b.RegisterChild<EDMBuilder<EDMApprovedManufacturerListItem>>("ApprovedManufacturerListItem");
}
void RegisterChildren(EDMBuilder<EDMApprovedManufacturerListItem>& b) {
    b.RegisterChild<EDMBuilder<EDMOtherAttributes>>("OtherAttributes");
    b.RegisterChild<EDMBuilder<EDMAlternateIdentifiers>>("AlternateIdentifiers");
}
void RegisterChildren(EDMBuilder<EDMAlternateIdentifiers>& b) {
    b.RegisterChild<EDMBuilder<EDMAlternateIdentifier>>("AlternateIdentifier");
}
void RegisterChildren(EDMBuilder<EDMAlternateIdentifier>&) {}

// List children go to the model's add operation, which refuses an empty (invalid) one.
DWF::DwfResult::Enum AddChild(EDMObjectWithOtherAttributes& o, const ObjectRef<EDMOtherAttributes>& c) {
    // Takes the base class, so this one overload serves package data, items, attachments, bill of
    // material items and approved manufacturer items.
    return o.AddOtherAttributes(c);
}
DWF::DwfResult::Enum AddChild(EDMItems& o, const ObjectRef<EDMItem>& c) { return o.AddItem(c); }
DWF::DwfResult::Enum AddChild(EDMOtherAttributes& o, const ObjectRef<EDMOtherAttribute>& c) {
    return o.AddOtherAttribute(c);
}
DWF::DwfResult::Enum AddChild(EDMAttachments& o, const ObjectRef<EDMAttachment>& c) {
    return o.AddAttachment(c);
}
DWF::DwfResult::Enum AddChild(EDMBillOfMaterial& o, const ObjectRef<EDMBillOfMaterialItem>& c) {
    return o.AddBillOfMaterialItem(c);
}
DWF::DwfResult::Enum AddChild(EDMApprovedManufacturerList& o,
                              const ObjectRef<EDMApprovedManufacturerListItem>& c) {
    return o.AddApprovedManufacturerListItem(c);
}
DWF::DwfResult::Enum AddChild(EDMAlternateIdentifiers& o, const ObjectRef<EDMAlternateIdentifier>& c) {
    return o.AddAlternateIdentifier(c);
}

}  // namespace

// The model object is made here, holding its initial values, and stays the same one until the end.
// The type of *this picks the RegisterChildren overload.
template <class Model>
EDMBuilder<Model>::EDMBuilder(const NameRef& name) : XmlBuilder(name), object_(MakeRef<Model>()) {
    object_->SetName(ObjectName<Model>(name));
    RegisterChildren(*this);
}

template <class Model>
void EDMBuilder<Model>::SetAttributes(const ParserAttributes& attributes) {
    // Goes by the attributes of the model, not those of the document: one the model lacks is never
    // asked for.
    for (uint32_t i = 0; i < object_->AttributeCount(); ++i)
        ReadAttribute(object_->AttributeAt(i), attributes);
}

template <class Model>
template <class Child>
bool EDMBuilder<Model>::Add(EDMBuilder<Child>& child) {
    // An invalid child arrives as an empty reference, the model refuses it, and the answer is
    // false.
    return AddChild(*object_, child.GetObject()) == DWF::DwfResult::Success;
}

// Classes without single children have nothing to install. The four that have them are specialised
// below, and those specialisations must stand before the explicit instantiations, which would
// otherwise use this empty body.
template <class Model>
void EDMBuilder<Model>::InstallSingles() {}

template <>
void EDMBuilder<EDMItem>::InstallSingles() {
    // A slot is empty when the element did not occur or its last occurrence was not valid; the
    // object is then left without that child. Kept casts without a check, so class and slot must
    // be the pair used with Keep in the handler table.
    if (singles_[BillOfMaterialSlot]) object_->SetBillOfMaterial(Kept<EDMBillOfMaterial>(BillOfMaterialSlot));
    if (singles_[AlternateIdentifiersSlot])
        object_->SetAlternateIdentifiers(Kept<EDMAlternateIdentifiers>(AlternateIdentifiersSlot));
    if (singles_[ApprovedManufacturerListSlot])
        object_->SetApprovedManufacturerList(Kept<EDMApprovedManufacturerList>(ApprovedManufacturerListSlot));
    if (singles_[AttachmentsSlot]) object_->SetAttachments(Kept<EDMAttachments>(AttachmentsSlot));
}

template <>
void EDMBuilder<EDMBillOfMaterialItem>::InstallSingles() {
    if (singles_[0]) object_->SetAttachments(Kept<EDMAttachments>(0));
}

template <>
void EDMBuilder<EDMApprovedManufacturerListItem>::InstallSingles() {
    // Slot 0 again, but here it holds the alternate identifiers, not attachments as in a bill of
    // material item.
    if (singles_[0]) object_->SetAlternateIdentifiers(Kept<EDMAlternateIdentifiers>(0));
}

// The package data takes its items and attachments only when at least one of them is
// there and valid.
template <>
void EDMBuilder<EDMPackageData>::InstallSingles() {
    if (!singles_[ItemsSlot] && !singles_[PackageAttachmentsSlot]) return;
    if (singles_[ItemsSlot]) object_->SetItems(Kept<EDMItems>(ItemsSlot));
    if (singles_[PackageAttachmentsSlot])
        object_->SetAttachments(Kept<EDMAttachments>(PackageAttachmentsSlot));
}

// Runs when the element ends, since its text and the last child of each kind are known only then.
// Before this call the single children are in singles_ and not yet in the object.
template <class Model>
void EDMBuilder<Model>::Finish() {
    object_->SetText(GetText());
    // The if constexpr keeps the call from being compiled for models outside the list, so those
    // need no AddPrefixMappings.
    if constexpr (KeepsPrefixMappings<Model>()) object_->AddPrefixMappings(GetPrefixMappings());
    InstallSingles();
}

template <>
ChildHandlerTable EDMBuilder<EDMPackageData>::GetChildHandlers() const {
    using B = EDMBuilder<EDMPackageData>;
    // Add marks a child that may repeat, Keep one that counts once. The array is static so that it
    // still exists after the call, when the returned table is used.
    static const ChildHandler handlers[] = {
        HandleChild<&B::Add<EDMOtherAttributes>>(),
        HandleChild<&B::Keep<EDMAttachments, PackageAttachmentsSlot>>(),
        HandleChild<&B::Keep<EDMItems, ItemsSlot>>(),
    };
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMItems>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {HandleChild<&EDMBuilder<EDMItems>::Add<EDMItem>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMItem>::GetChildHandlers() const {
    using B = EDMBuilder<EDMItem>;
    // Two Attachments elements in one item show the difference: the second overwrites slot 3 and
    // the first is lost, whereas two OtherAttributes elements are both added.
    static const ChildHandler handlers[] = {
        HandleChild<&B::Add<EDMOtherAttributes>>(),
        HandleChild<&B::Keep<EDMBillOfMaterial, BillOfMaterialSlot>>(),
        HandleChild<&B::Keep<EDMAlternateIdentifiers, AlternateIdentifiersSlot>>(),
        HandleChild<&B::Keep<EDMApprovedManufacturerList, ApprovedManufacturerListSlot>>(),
        HandleChild<&B::Keep<EDMAttachments, AttachmentsSlot>>(),
    };
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMOtherAttributes>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&EDMBuilder<EDMOtherAttributes>::Add<EDMOtherAttribute>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMOtherAttribute>::GetChildHandlers() const {
    // No child is expected, so the table is empty.
    return ChildHandlerTable();
}
template <>
ChildHandlerTable EDMBuilder<EDMAttachments>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {HandleChild<&EDMBuilder<EDMAttachments>::Add<EDMAttachment>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMAttachment>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&EDMBuilder<EDMAttachment>::Add<EDMOtherAttributes>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMBillOfMaterial>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&EDMBuilder<EDMBillOfMaterial>::Add<EDMBillOfMaterialItem>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMBillOfMaterialItem>::GetChildHandlers() const {
    using B = EDMBuilder<EDMBillOfMaterialItem>;
    // The 0 must match the index InstallSingles reads for this class.
    static const ChildHandler handlers[] = {
        HandleChild<&B::Add<EDMOtherAttributes>>(),
        HandleChild<&B::Keep<EDMAttachments, 0>>(),
    };
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMApprovedManufacturerList>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&EDMBuilder<EDMApprovedManufacturerList>::Add<EDMApprovedManufacturerListItem>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMApprovedManufacturerListItem>::GetChildHandlers() const {
    using B = EDMBuilder<EDMApprovedManufacturerListItem>;
    // A child class here that differs from the one in InstallSingles could still compile, and Kept
    // would then cast to the wrong type.
    static const ChildHandler handlers[] = {
        HandleChild<&B::Add<EDMOtherAttributes>>(),
        HandleChild<&B::Keep<EDMAlternateIdentifiers, 0>>(),
    };
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMAlternateIdentifiers>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&EDMBuilder<EDMAlternateIdentifiers>::Add<EDMAlternateIdentifier>>()};
    return handlers;
}
template <>
ChildHandlerTable EDMBuilder<EDMAlternateIdentifier>::GetChildHandlers() const {
    return ChildHandlerTable();
}

// The member definitions are in this source file, so every model needs an instantiation here;
// other sources that use its builder would otherwise fail to link.
template class EDMBuilder<EDMPackageData>;
template class EDMBuilder<EDMItems>;
template class EDMBuilder<EDMItem>;
template class EDMBuilder<EDMOtherAttributes>;
template class EDMBuilder<EDMOtherAttribute>;
template class EDMBuilder<EDMAttachments>;
template class EDMBuilder<EDMAttachment>;
template class EDMBuilder<EDMBillOfMaterial>;
template class EDMBuilder<EDMBillOfMaterialItem>;
template class EDMBuilder<EDMApprovedManufacturerList>;
template class EDMBuilder<EDMApprovedManufacturerListItem>;
template class EDMBuilder<EDMAlternateIdentifiers>;
template class EDMBuilder<EDMAlternateIdentifier>;

// The document element has no parent builder to create it, so its name is given here.
ObjectRef<DWFXmlBuilder::XmlBuilder> MakePackageDataBuilder() {
    return MakeRef<EDMPackageDataBuilder>(DWFXmlFramework::SharedName("PackageData"));
}

// The root comes back as the base class, hence the cast. Empty means either that root is another
// kind of builder or that the package data is not valid; the caller cannot tell which.
ObjectRef<EDMPackageData> BuiltPackageData(const DWFXmlBuilder::XmlBuilder& root) {
    const auto* builder = dynamic_cast<const EDMPackageDataBuilder*>(&root);
    return builder == nullptr ? ObjectRef<EDMPackageData>() : builder->GetObject();
}

}  // namespace DWFEDM
