/*
 * Turns the elements of a manifest.xml into model objects from the leaves upward. A builder reads
 * its attributes at SetAttributes, gathers what its children built through the handlers it lists,
 * and makes its own object, mostly in Finish; the parent then picks that object up with Result(),
 * so a child must be finished before its parent's handler runs. An empty Result() means that
 * nothing was built, and this travels upward: a Toc without resources leaves its Section unbuilt,
 * and if no Section is left there is no Sections and no Manifest. ReadManifest runs the whole
 * parse and TakeManifest turns its outcome into a result code and a manifest.
 */
#include "manifest/manifest_builders.h"

#include "util/dwf_error.h"
#include "util/make_ref.h"
#include "xml/string_enum.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>

namespace DWFManifestBuilders {

using DWF::DwfResult;
using DWFManifest::Dependencies;
using DWFManifest::Dependency;
using DWFManifest::Interface;
using DWFManifest::Interfaces;
using DWFManifest::Manifest;
using DWFManifest::Properties;
using DWFManifest::Property;
using DWFManifest::Resource;
using DWFManifest::Section;
using DWFManifest::Sections;
using DWFManifest::SimpleProperty;
using DWFManifest::Source;
using DWFManifest::Toc;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlBuilder::ChildHandler;
using DWFXmlBuilder::ChildHandlerTable;
using DWFXmlBuilder::HandleChild;
using DWFXmlBuilder::NameRef;
using DWFXmlBuilder::ParserAttributes;
using DWFXmlBuilder::XmlBuilder;
using DWFXmlFramework::SharedName;
using DWFXmlObjects::XmlStringAttribute;

namespace {

const char kSupportedVersion[] = "6.0";

// Expands to one attribute per entry of the description table, in table order. That order is what
// lets a description's field, such as Version or ObjectId, serve as the index of its attribute.
template <size_t N, size_t... I>
std::array<XmlStringAttribute, N> UnrequiredAttributes(const DWFManifest::AttributeDef (&defs)[N],
                                                       std::index_sequence<I...>) {
    return {{XmlStringAttribute(SharedName(defs[I].name), false)...}};
}

// A child element named as its class's element.
template <class Child>
void RegisterElement(XmlBuilder& parent) {
    // The name is looked up from the model class the child builds, so SectionBuilder is registered
    // under "Section", and reading uses the same name table as the model.
    parent.RegisterChild<Child>(String(DWFManifest::kElementName<typename Child::Object>));
}

// The object takes the element's name as read, so it keeps the document's prefix, and
// the element's text.
void TakeElement(DWFXmlObjects::XmlObject& object, const XmlBuilder& builder) {
    object.SetName(builder.GetName());
    object.SetText(builder.GetText());
}

// A child's object replaces the one kept before, but only when the child built one.
template <class T>
bool Keep(ObjectRef<T>& slot, const ObjectRef<T>& built) {
    // A repeated element that built nothing leaves the earlier object in place; one that did build
    // replaces it, so the last built object wins.
    if (built.IsNull()) return false;
    slot = built;
    return true;
}

// Adds a child's object to those gathered so far. An empty reference is refused here, so the loops
// in the Finish methods meet only real objects.
template <class T>
bool Append(DWFUtil::Vector<ObjectRef<T>>& list, const ObjectRef<T>& built) {
    if (built.IsNull()) return false;
    list.push_back(built);
    return true;
}

void CheckVersion(const XmlStringAttribute& version) {
    if (!version.IsSet()) return;
    // The copy into a std::string supplies the terminating null that atof needs; it lives until
    // the end of this statement, long enough for the call.
    const double read = std::atof(std::string(version.GetValue().NarrowView()).c_str());
    if (read - std::atof(kSupportedVersion) > 1)
        throw DWF::DwfError(DwfResult::Incompatable_XML_Version_Error);
}

}  // namespace

template <class Description>
DescribedAttributes<Description>::DescribedAttributes()
    : attributes_(UnrequiredAttributes(Description::defs,
                                       std::make_index_sequence<Description::Count>{})) {}

template <class Description>
void DescribedAttributes<Description>::Read(const ParserAttributes& parsed) {
    // Goes through the expected attributes rather than the parsed ones, so an attribute the
    // description does not list is never looked at.
    for (XmlStringAttribute& attribute : attributes_) XmlBuilder::ReadAttribute(attribute, parsed);
}

template <class Model, class Description>
void AttributeObjectBuilder<Model, Description>::Finish() {
    // The constructor call below passes exactly three values by position. Reordering a description
    // table would therefore change which text reaches which parameter, and as all three are
    // strings the compiler would not notice.
    static_assert(Description::Count == 3, "the object is made from three attributes");
    result_ = MakeRef<Model>(attributes_[0].GetValue(), attributes_[1].GetValue(),
                             attributes_[2].GetValue());
    TakeElement(*result_, *this);
}

// The member definitions are in this source file, so other files can link only against the
// instantiations named here. A further model class needs its own line.
template class AttributeObjectBuilder<Interface, DWFManifest::InterfaceAttributes>;
template class AttributeObjectBuilder<Source, DWFManifest::SourceAttributes>;
template class AttributeObjectBuilder<Resource, DWFManifest::ResourceAttributes>;

template <class List, class ItemBuilder>
ListBuilder<List, ItemBuilder>::ListBuilder(const NameRef& name) : XmlBuilder(name) {
    RegisterElement<ItemBuilder>(*this);
}

template <class List, class ItemBuilder>
void ListBuilder<List, ItemBuilder>::Finish() {
    // Leaves the result empty, which the parent's Keep turns into "nothing taken".
    if (items_.empty()) return;
    result_ = MakeRef<List>();
    TakeElement(*result_, *this);
    // Items go through the model's own Add, which applies its rules: two interfaces with the same
    // object id end up as one entry in Interfaces.
    for (const auto& item : items_) result_->Add(item);
}

template <class List, class ItemBuilder>
ChildHandlerTable ListBuilder<List, ItemBuilder>::GetChildHandlers() const {
    // The array is static, so it is made once, is shared by the builders of this type and still
    // exists after the call returns.
    static const ChildHandler handlers[] = {HandleChild<&ListBuilder::Take>()};
    return handlers;
}

template <class List, class ItemBuilder>
bool ListBuilder<List, ItemBuilder>::Take(ItemBuilder& child) {
    return Append(items_, child.Result());
}

template class ListBuilder<Interfaces, InterfaceBuilder>;
template class ListBuilder<Toc, ResourceBuilder>;
template class ListBuilder<Sections, SectionBuilder>;

template <class Model>
PropertyBuilderFor<Model>::PropertyBuilderFor(const NameRef& name) : XmlBuilder(name) {}

// Both tables read the same parsed attributes: the first picks out the name and category, the
// second the type, units and value.
template <class Model>
void PropertyBuilderFor<Model>::SetAttributes(const ParserAttributes& attributes) {
    anyProperty_.Read(attributes);
    simpleProperty_.Read(attributes);
}

template <class Model>
void PropertyBuilderFor<Model>::Finish() {
    using Any = DWFManifest::AnyPropertyAttributes;
    using Simple = DWFManifest::SimplePropertyAttributes;
    const XmlStringAttribute& type = simpleProperty_[Simple::Type];
    // An absent type is fine and goes on; only a type that is given but not found in the
    // enumeration ends here, before any object exists.
    if (type.IsSet() && DWFXmlObjects::XmlStringEnum::Find(type.GetValue()) == nullptr) return;
    result_ = MakeRef<Model>(anyProperty_[Any::Name].GetValue(),
                             simpleProperty_[Simple::Value].GetValue());
    TakeElement(*result_, *this);
    const XmlStringAttribute& category = anyProperty_[Any::Category];
    const XmlStringAttribute& units = simpleProperty_[Simple::Units];
    if (category.IsSet()) result_->SetCategory(category.GetValue());
    if (units.IsSet()) result_->SetUnits(units.GetValue());
    // Leaving "string" unset loses nothing, because an unset type reads as "string". It does mean
    // that a property read with type="string" is written back without the attribute.
    if (type.IsSet() && type.GetValue() != "string") result_->SetType(type.GetValue());
}

template class PropertyBuilderFor<Property>;
template class PropertyBuilderFor<SimpleProperty>;

PropertiesBuilder::PropertiesBuilder(const NameRef& name)
    : XmlBuilder(name), result_(MakeRef<Properties>()) {
    RegisterElement<PropertyBuilder>(*this);
    RegisterElement<SimplePropertyBuilder>(*this);
}

// Shared by both property kinds. Unlike the list builders, this one hands the object to the model
// at once instead of gathering items for Finish, and the answer is the model's own.
template <class Child>
bool PropertiesBuilder::Add(Child& child) {
    return result_->Add(child.Result());
}

// Has one handler for each child class registered in the constructor; a new kind of child needs
// both.
ChildHandlerTable PropertiesBuilder::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&PropertiesBuilder::Add<PropertyBuilder>>(),
        HandleChild<&PropertiesBuilder::Add<SimplePropertyBuilder>>(),
    };
    return handlers;
}

SectionBuilder::SectionBuilder(const NameRef& name) : XmlBuilder(name) {
    RegisterElement<SourceBuilder>(*this);
    RegisterElement<TocBuilder>(*this);
}

void SectionBuilder::SetAttributes(const ParserAttributes& attributes) {
    attributes_.Read(attributes);
}

void SectionBuilder::Finish() {
    using Field = DWFManifest::SectionAttributes;
    // Source and Toc may come in either order, since they are only looked at once the section
    // element has ended.
    if (source_.IsNull() || toc_.IsNull()) return;
    result_ = MakeRef<Section>(attributes_[Field::Name].GetValue(), source_, toc_);
    TakeElement(*result_, *this);
    const XmlStringAttribute& type = attributes_[Field::Type];
    const XmlStringAttribute& title = attributes_[Field::Title];
    // Type and title are optional, so when the document lacks them the section is left untouched
    // instead of being given an empty text.
    if (type.IsSet()) result_->SetType(type.GetValue());
    if (title.IsSet()) result_->SetTitle(title.GetValue());
}

ChildHandlerTable SectionBuilder::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&SectionBuilder::TakeSource>(),
        HandleChild<&SectionBuilder::TakeToc>(),
    };
    return handlers;
}

bool SectionBuilder::TakeSource(SourceBuilder& child) { return Keep(source_, child.Result()); }

bool SectionBuilder::TakeToc(TocBuilder& child) { return Keep(toc_, child.Result()); }

DependencyBuilder::DependencyBuilder(const NameRef& name)
    : XmlBuilder(name), sectionIndex_(String(DWFManifest::kSectionIndexAttribute)) {}

void DependencyBuilder::SetAttributes(const ParserAttributes& attributes) {
    ReadAttribute(sectionIndex_, attributes);
}

void DependencyBuilder::Finish() { result_ = MakeRef<Dependency>(sectionIndex_.GetLong()); }

DependenciesBuilder::DependenciesBuilder(const NameRef& name)
    : XmlBuilder(name), sectionIndex_(String(DWFManifest::kSectionIndexAttribute)) {
    RegisterElement<DependencyBuilder>(*this);
}

void DependenciesBuilder::SetAttributes(const ParserAttributes& attributes) {
    ReadAttribute(sectionIndex_, attributes);
}

// The index is not compared with the number of sections here, as this builder does not know it.
// Manifest::IsValid does that later: with three sections, index 3 is accepted and index 4 makes
// the manifest invalid.
void DependenciesBuilder::Finish() {
    result_ = MakeRef<Dependencies>(sectionIndex_.GetLong());
    TakeElement(*result_, *this);
    for (const ObjectRef<Dependency>& dependency : dependencies_) result_->Add(dependency);
}

ChildHandlerTable DependenciesBuilder::GetChildHandlers() const {
    static const ChildHandler handlers[] = {HandleChild<&DependenciesBuilder::Take>()};
    return handlers;
}

bool DependenciesBuilder::Take(DependencyBuilder& child) {
    return Append(dependencies_, child.Result());
}

ManifestBuilder::ManifestBuilder() : XmlBuilder(String(DWFManifest::kElementName<Manifest>)) {
    RegisterElement<SectionsBuilder>(*this);
    RegisterElement<PropertiesBuilder>(*this);
    RegisterElement<DependenciesBuilder>(*this);
    RegisterElement<InterfacesBuilder>(*this);
}

void ManifestBuilder::SetAttributes(const ParserAttributes& attributes) {
    attributes_.Read(attributes);
    // Must follow the read, since it checks the value just stored. Checking here instead of in
    // Finish refuses an unsupported document before any manifest is made.
    CheckVersion(attributes_[DWFManifest::ManifestAttributes::Version]);
}

void ManifestBuilder::Finish() {
    // Sections is the only part whose absence prevents the manifest from being made. Missing
    // properties or interfaces are passed on below as empty references and left to the validity
    // check.
    if (sections_.IsNull()) return;
    result_ = MakeRef<Manifest>();
    TakeElement(*result_, *this);
    result_->AddPrefixMappings(GetPrefixMappings());
    const XmlStringAttribute& version = attributes_[DWFManifest::ManifestAttributes::Version];
    const XmlStringAttribute& objectId = attributes_[DWFManifest::ManifestAttributes::ObjectId];
    // The constructor has already filled in both required attributes, so they are replaced only by
    // values the document really gives; an absent one does not blank the default.
    if (version.IsSet()) result_->SetVersion(version.GetValue());
    if (objectId.IsSet()) result_->SetObjectId(objectId.GetValue());
    result_->SetSections(sections_);
    result_->SetProperties(properties_);
    result_->SetInterfaces(interfaces_);
    for (const ObjectRef<Dependencies>& dependencies : dependencies_)
        result_->AddDependencies(dependencies);
}

ChildHandlerTable ManifestBuilder::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&ManifestBuilder::TakeSections>(),
        HandleChild<&ManifestBuilder::TakeProperties>(),
        HandleChild<&ManifestBuilder::AddDependencies>(),
        HandleChild<&ManifestBuilder::TakeInterfaces>(),
    };
    return handlers;
}

// Hides an invalid manifest from the caller, whereas Result() would still show it. Validity can be
// judged only after Finish has put all the parts together.
ObjectRef<Manifest> ManifestBuilder::GetManifest() const {
    if (result_.IsNull() || !result_->IsValid()) return ObjectRef<Manifest>();
    return result_;
}

bool ManifestBuilder::TakeSections(SectionsBuilder& child) {
    return Keep(sections_, child.Result());
}

bool ManifestBuilder::TakeProperties(PropertiesBuilder& child) {
    return Keep(properties_, child.Result());
}

bool ManifestBuilder::TakeInterfaces(InterfacesBuilder& child) {
    return Keep(interfaces_, child.Result());
}

bool ManifestBuilder::AddDependencies(DependenciesBuilder& child) {
    return Append(dependencies_, child.Result());
}

DwfResult::Enum ReadManifest(IStream* stream, ObjectRef<Manifest>& manifest) {
    const ObjectRef<ManifestBuilder> root = MakeRef<ManifestBuilder>();
    // The root is passed as a reference and its result is read only inside TakeManifest, by which
    // time the parse has ended, whatever order the arguments are evaluated in.
    return TakeManifest(DWFXmlBuilder::BuildDocument(stream, root), *root, manifest);
}

DwfResult::Enum TakeManifest(DwfResult::Enum built, const ManifestBuilder& root,
                             ObjectRef<Manifest>& manifest) {
    // A failed read is answered with its own code before the root is consulted, so a partly built
    // tree is never returned.
    if (built != DwfResult::Success) return built;
    ObjectRef<Manifest> read = root.GetManifest();
    if (read.IsNull()) return DwfResult::Building_XML_Object_Error;
    // The caller's handle is assigned only here, after both checks, which is why a failure leaves
    // it unchanged.
    manifest = std::move(read);
    return DwfResult::Success;
}

}  // namespace DWFManifestBuilders
