/*
 * Turns a parsed manifest.xml into the manifest object model, with one builder per kind of
 * element. A builder registers the child elements it knows, reads its attributes, collects the
 * results of its children, and in most cases makes its object in Finish from what it has gathered.
 * A null result means that no object could be made, and parents leave such a child out, so a gap
 * low in the tree can travel up to the root. ReadManifest runs the parse with a ManifestBuilder as
 * root, and TakeManifest hands out the manifest only if the parse succeeded and the finished tree
 * is valid.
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

// The attributes are made as not required, so absence is judged by IsSet in the builders or by the
// validity of the finished objects.
XmlStringAttribute StringAttribute(const char* name) {
    return XmlStringAttribute(SharedName(name), false);
}

// Expands the names into a single initializer, so the attributes are constructed in place, in the
// order of the names, and need no default constructor.
template <size_t N, size_t... I>
std::array<XmlStringAttribute, N> StringAttributes(const char* const (&names)[N],
                                                   std::index_sequence<I...>) {
    return {{StringAttribute(names[I])...}};
}

template <size_t N>
std::array<XmlStringAttribute, N> StringAttributes(const char* const (&names)[N]) {
    return StringAttributes(names, std::make_index_sequence<N>{});
}

template <size_t N>
void ReadAll(std::array<XmlStringAttribute, N>& attributes, const ParserAttributes& parsed) {
    for (XmlStringAttribute& attribute : attributes) XmlBuilder::ReadAttribute(attribute, parsed);
}

// The attributes each three-attribute object is made from, in its constructor's order.
template <class Model>
struct ConstructorAttributes;
// Finish passes these by position, and all three are strings: a wrong order would still compile
// and, for example, put the href into the name.
template <>
struct ConstructorAttributes<Interface> {
    static constexpr const char* names[] = {"objectId", "name", "href"};
};
template <>
struct ConstructorAttributes<Source> {
    static constexpr const char* names[] = {"provider", "href", "objectId"};
};
template <>
struct ConstructorAttributes<Resource> {
    static constexpr const char* names[] = {"role", "mime", "href"};
};

// The element each list's items are read from.
template <class List>
const char* ItemElement();
template <>
const char* ItemElement<Interfaces>() {
    return "Interface";
}
template <>
const char* ItemElement<Toc>() {
    return "Resource";
}
template <>
const char* ItemElement<Sections>() {
    return "Section";
}

// Indexed with NameField, CategoryField, TypeField, UnitsField and ValueField, so the order here
// must match those constants.
const char* const kPropertyAttributes[] = {"name", "category", "type", "units", "value"};

// The object takes the element's name as read, so it keeps the document's prefix, and
// the element's text.
void TakeElement(DWFXmlObjects::XmlObject& object, const XmlBuilder& builder) {
    object.SetName(builder.GetName());
    object.SetText(builder.GetText());
}

// A child's object replaces the one kept before, but only when the child built one.
template <class T>
bool Keep(ObjectRef<T>& slot, const ObjectRef<T>& built) {
    if (built.IsNull()) return false;
    slot = built;
    return true;
}

template <class T>
bool Append(DWFUtil::Vector<ObjectRef<T>>& list, const ObjectRef<T>& built) {
    if (built.IsNull()) return false;
    list.push_back(built);
    return true;
}

// Refuses only versions more than 1 above the supported one: 7.0 gives 7.0 - 6.0 = 1 and passes,
// 7.1 gives about 1.1 and throws. Older versions give a negative difference and pass, and so does
// text that is not a number, which atof reads as 0. A missing version is accepted too.
void CheckVersion(const XmlStringAttribute& version) {
    if (!version.IsSet()) return;
    // The copy into a std::string supplies the terminating null that atof needs and a string_view
    // does not promise.
    const double read = std::atof(std::string(version.GetValue().NarrowView()).c_str());
    if (read - std::atof(kSupportedVersion) > 1)
        throw DWF::DwfError(DwfResult::Incompatable_XML_Version_Error);
}

}  // namespace

template <class Model>
AttributeObjectBuilder<Model>::AttributeObjectBuilder(const NameRef& name)
    : XmlBuilder(name), attributes_(StringAttributes(ConstructorAttributes<Model>::names)) {}

template <class Model>
void AttributeObjectBuilder<Model>::SetAttributes(const ParserAttributes& attributes) {
    ReadAll(attributes_, attributes);
}

// TakeElement has to follow the construction, because the constructor gives the object its
// standard name, which the name as read then replaces.
template <class Model>
void AttributeObjectBuilder<Model>::Finish() {
    result_ = MakeRef<Model>(attributes_[0].GetValue(), attributes_[1].GetValue(),
                             attributes_[2].GetValue());
    TakeElement(*result_, *this);
}

// The member templates are defined in this source file, so other sources can link only against the
// models instantiated here. A further model needs its own line here and a ConstructorAttributes
// specialization.
template class AttributeObjectBuilder<Interface>;
template class AttributeObjectBuilder<Source>;
template class AttributeObjectBuilder<Resource>;

template <class List, class ItemBuilder>
ListBuilder<List, ItemBuilder>::ListBuilder(const NameRef& name) : XmlBuilder(name) {
    RegisterChild<ItemBuilder>(ItemElement<List>());
}

// With no items the result stays null, so the parent treats an empty list like an absent one; an
// empty Sections therefore yields no manifest. The items go through the list's own Add, which
// keeps its rules in force: Interfaces, for instance, skips an object id it already holds.
template <class List, class ItemBuilder>
void ListBuilder<List, ItemBuilder>::Finish() {
    if (items_.empty()) return;
    result_ = MakeRef<List>();
    TakeElement(*result_, *this);
    for (const auto& item : items_) result_->Add(item);
}

template <class List, class ItemBuilder>
ChildHandlerTable ListBuilder<List, ItemBuilder>::GetChildHandlers() const {
    static const ChildHandler handlers[] = {HandleChild<&ListBuilder::Take>()};
    return handlers;
}

template <class List, class ItemBuilder>
bool ListBuilder<List, ItemBuilder>::Take(ItemBuilder& child) {
    return Append(items_, child.Result());
}

// As with the attribute builders, a new list type needs an instantiation here, and an ItemElement
// specialization to name its items.
template class ListBuilder<Interfaces, InterfaceBuilder>;
template class ListBuilder<Toc, ResourceBuilder>;
template class ListBuilder<Sections, SectionBuilder>;

template <class Model>
PropertyBuilderFor<Model>::PropertyBuilderFor(const NameRef& name)
    : XmlBuilder(name), attributes_(StringAttributes(kPropertyAttributes)) {}

template <class Model>
void PropertyBuilderFor<Model>::SetAttributes(const ParserAttributes& attributes) {
    ReadAll(attributes_, attributes);
}

// A type that XmlStringEnum does not know leaves the result null, so the property is not built. A
// missing type is accepted.
template <class Model>
void PropertyBuilderFor<Model>::Finish() {
    const XmlStringAttribute& type = attributes_[TypeField];
    if (type.IsSet() && DWFXmlObjects::XmlStringEnum::Find(type.GetValue()) == nullptr) return;
    result_ = MakeRef<Model>(attributes_[NameField].GetValue(), attributes_[ValueField].GetValue());
    TakeElement(*result_, *this);
    const XmlStringAttribute& category = attributes_[CategoryField];
    const XmlStringAttribute& units = attributes_[UnitsField];
    // Attributes that were absent are not set, which keeps them distinct from attributes present
    // with an empty value.
    if (category.IsSet()) result_->SetCategory(category.GetValue());
    if (units.IsSet()) result_->SetUnits(units.GetValue());
    // For a missing type or "string" the property keeps the type its constructor gave it; SetType
    // is called only for the other known types.
    if (type.IsSet() && type.GetValue() != "string") result_->SetType(type.GetValue());
}

template class PropertyBuilderFor<Property>;
template class PropertyBuilderFor<SimpleProperty>;

// The result exists from the start, so properties can be added as they are read and an empty
// Properties element still yields a list. That matters because a manifest without properties is
// not valid.
PropertiesBuilder::PropertiesBuilder(const NameRef& name)
    : XmlBuilder(name), result_(MakeRef<Properties>()) {
    RegisterChild<PropertyBuilder>("Property");
    RegisterChild<SimplePropertyBuilder>("SimpleProperty");
}

// The child's result is passed on even when null, as for a property of unknown type, so
// Properties::Add decides what is returned.
template <class Child>
bool PropertiesBuilder::Add(Child& child) {
    return result_->Add(child.Result());
}

// The handlers cover the two kinds of child registered in the constructor; a new kind has to be
// added in both places.
ChildHandlerTable PropertiesBuilder::GetChildHandlers() const {
    static const ChildHandler handlers[] = {
        HandleChild<&PropertiesBuilder::Add<PropertyBuilder>>(),
        HandleChild<&PropertiesBuilder::Add<SimplePropertyBuilder>>(),
    };
    return handlers;
}

SectionBuilder::SectionBuilder(const NameRef& name)
    : XmlBuilder(name),
      name_(StringAttribute("name")),
      type_(StringAttribute("type")),
      title_(StringAttribute("title")) {
    RegisterChild<SourceBuilder>("Source");
    RegisterChild<TocBuilder>("Toc");
}

void SectionBuilder::SetAttributes(const ParserAttributes& attributes) {
    ReadAttribute(name_, attributes);
    ReadAttribute(type_, attributes);
    ReadAttribute(title_, attributes);
}

// A section is built only from both a Source and a Toc. A Toc without a built Resource has a null
// result, so its section is left out as well, and if that was the only section, the Sections list
// and then the manifest are not built either.
void SectionBuilder::Finish() {
    if (source_.IsNull() || toc_.IsNull()) return;
    result_ = MakeRef<Section>(name_.GetValue(), source_, toc_);
    TakeElement(*result_, *this);
    if (type_.IsSet()) result_->SetType(type_.GetValue());
    if (title_.IsSet()) result_->SetTitle(title_.GetValue());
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
    : XmlBuilder(name), sectionIndex_(String("sectionIndex")) {}

void DependencyBuilder::SetAttributes(const ParserAttributes& attributes) {
    ReadAttribute(sectionIndex_, attributes);
}

void DependencyBuilder::Finish() { result_ = MakeRef<Dependency>(sectionIndex_.GetLong()); }

DependenciesBuilder::DependenciesBuilder(const NameRef& name)
    : XmlBuilder(name), sectionIndex_(String("sectionIndex")) {
    RegisterChild<DependencyBuilder>("Dependency");
}

void DependenciesBuilder::SetAttributes(const ParserAttributes& attributes) {
    ReadAttribute(sectionIndex_, attributes);
}

// Unlike ListBuilder, this makes a result even when no dependency was read, since an empty
// Dependencies list is valid. The dependencies wait in dependencies_ until here because the list
// they belong to is constructed with the section index.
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

// The root's name is fixed, whereas the other builders are given theirs. The children may come in
// any order, as each kind is kept in its own member until Finish.
ManifestBuilder::ManifestBuilder()
    : XmlBuilder(String("Manifest")),
      version_(StringAttribute("version")),
      objectId_(StringAttribute("objectId")) {
    RegisterChild<SectionsBuilder>("Sections");
    RegisterChild<PropertiesBuilder>("Properties");
    RegisterChild<DependenciesBuilder>("Dependencies");
    RegisterChild<InterfacesBuilder>("Interfaces");
}

void ManifestBuilder::SetAttributes(const ParserAttributes& attributes) {
    ReadAttribute(version_, attributes);
    ReadAttribute(objectId_, attributes);
    // Must follow the reading of version_; before it, the attribute would be unset and any version
    // would pass.
    CheckVersion(version_);
}

// Only missing sections stop the manifest from being made here. Properties and interfaces may
// still be null when they are set; GetManifest then finds the manifest invalid and withholds it.
void ManifestBuilder::Finish() {
    if (sections_.IsNull()) return;
    result_ = MakeRef<Manifest>();
    TakeElement(*result_, *this);
    // The elements keep the prefixes they were read with, so the root takes over the prefix
    // mappings that go with them.
    result_->AddPrefixMappings(GetPrefixMappings());
    // Without these attributes the manifest keeps what its constructor set: version "6.0" and a
    // newly made object id.
    if (version_.IsSet()) result_->SetVersion(version_.GetValue());
    if (objectId_.IsSet()) result_->SetObjectId(objectId_.GetValue());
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

// An empty reference stands for both cases, no manifest built and one built but invalid, such as a
// dependency on index 3 with only two sections.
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
    // The root is passed by reference and is first looked into inside TakeManifest, when
    // BuildDocument has already run, so the evaluation order of the arguments does not matter.
    return TakeManifest(DWFXmlBuilder::BuildDocument(stream, root), *root, manifest);
}

// A failed parse keeps its own code, while a parse that succeeded without giving a valid manifest
// becomes Building_XML_Object_Error. The caller's reference is assigned only on success, so after
// a failure it still holds what it held before.
DwfResult::Enum TakeManifest(DwfResult::Enum built, const ManifestBuilder& root,
                             ObjectRef<Manifest>& manifest) {
    if (built != DwfResult::Success) return built;
    ObjectRef<Manifest> read = root.GetManifest();
    if (read.IsNull()) return DwfResult::Building_XML_Object_Error;
    manifest = std::move(read);
    return DwfResult::Success;
}

}  // namespace DWFManifestBuilders
