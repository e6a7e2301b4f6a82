/*
 * Builds the manifest element and its parts, and validates, writes and resolves them against a
 * namespace. Interfaces and Dependencies collect items; Manifest holds these lists beside the
 * properties and sections, and passes each operation on to them. Serialize does not call IsValid,
 * so checking is a separate step for the caller.
 */
#include "manifest/manifest.h"

#include "util/object_id.h"

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlNamespace;
using DWFXmlObjects::XmlWriter;

namespace {

const char kManifestVersion[] = "6.0";

DWFXmlObjects::XmlLongAttribute SectionIndexAttribute(int32_t index) {
    DWFXmlObjects::XmlLongAttribute attribute(String(kSectionIndexAttribute), true);
    attribute.SetLong(index);
    return attribute;
}

}  // namespace

Interface::Interface(const String& objectId, const String& name, const String& href)
    : ManifestElement(kElementName<Interface>) {
    attributes_.Set(Field::ObjectId, objectId);
    attributes_.Set(Field::Name, name);
    attributes_.Set(Field::Href, href);
}

// Only the three attribute values are handed over; the copy is otherwise built as a new element.
Interface::Interface(const Interface& other)
    : Interface(other.ObjectId(), other.Name(), other.Href()) {}

void Interface::WriteContent(XmlWriter& writer) const { attributes_.WriteTo(writer); }

Interfaces::Interfaces() : ElementList(kElementName<Interfaces>) {}

void Interfaces::Add(const ObjectRef<Interface>& item) {
    if (item.IsNull()) return;
    // The position is taken before Append, so it counts from 1: the first item gets 1. A repeated
    // id leaves the list as it was, with the earlier item kept.
    if (objectIds_.Insert({item->ObjectId()}, Count() + 1)) Append(item);
}

// Gives the position counted from 1, or -1 when the id is not recorded.
int32_t Interfaces::Find(const String& objectId) const {
    return static_cast<int32_t>(objectIds_.Find({objectId}));
}

Dependency::Dependency(int32_t sectionIndex)
    : ManifestElement(kElementName<Dependency>),
      sectionIndex_(SectionIndexAttribute(sectionIndex)) {}

void Dependency::WriteContent(XmlWriter& writer) const { writer.WriteAttribute(sectionIndex_); }

bool Dependency::ResolveContent(const ObjectRef<XmlNamespace>& ns) {
    return sectionIndex_.ResolveNamespace(ns);
}

Dependencies::Dependencies(int32_t sectionIndex)
    : ElementList(kElementName<Dependencies>), sectionIndex_(SectionIndexAttribute(sectionIndex)) {}

void Dependencies::Add(const ObjectRef<Dependency>& dependency) {
    if (!dependency.IsNull()) Append(dependency);
}

bool Dependencies::IndicesAtMost(uint32_t sectionCount) const {
    // Compared as 64-bit signed numbers, so a negative index does not turn into a large unsigned
    // one. With 3 sections, index 3 passes and 4 fails.
    if (int64_t{SectionIndex()} > sectionCount) return false;
    for (const ObjectRef<Dependency>& dependency : Items()) {
        if (int64_t{dependency->SectionIndex()} > sectionCount) return false;
    }
    return true;
}

void Dependencies::WriteContent(XmlWriter& writer) const {
    // Attributes belong to the start tag, so this one goes out before the items.
    writer.WriteAttribute(sectionIndex_);
    ElementList::WriteContent(writer);
}

bool Dependencies::ResolveContent(const ObjectRef<XmlNamespace>& ns) {
    // Both results are taken before they are combined, so a failure here does not keep the items
    // from being resolved.
    const bool own = sectionIndex_.ResolveNamespace(ns);
    const bool items = ElementList::ResolveContent(ns);
    return own && items;
}

Manifest::Manifest() : ManifestElement(kElementName<Manifest>) {
    attributes_.Set(Field::Version, String(kManifestVersion));
    attributes_.Set(Field::ObjectId, DWFUtil::NewObjectId(false));
}

Manifest::Manifest(const ObjectRef<Properties>& properties, const ObjectRef<Sections>& sections)
    : Manifest() {
    // The delegated constructor has already set the version and a new object id.
    properties_ = properties;
    sections_ = sections;
}

void Manifest::SetInterfaces(const ObjectRef<Interfaces>& interfaces) { interfaces_ = interfaces; }

void Manifest::SetProperties(const ObjectRef<Properties>& properties) { properties_ = properties; }

void Manifest::SetSections(const ObjectRef<Sections>& sections) { sections_ = sections; }

void Manifest::AddDependencies(const ObjectRef<Dependencies>& dependencies) {
    // Nulls are kept out here because the loops over dependencies_ dereference each entry without
    // a test.
    if (!dependencies.IsNull()) dependencies_.push_back(dependencies);
}

bool Manifest::IsValid() const {
    if (!attributes_.AllValid() || !PresentAndValid(properties_) || !PresentAndValid(sections_) ||
        !PresentAndValid(interfaces_))
        return false;
    for (const ObjectRef<Dependencies>& dependencies : dependencies_) {
        // Reading sections_->Count() relies on the checks above having returned already when there
        // are no sections.
        if (!dependencies->IsValid() || !dependencies->IndicesAtMost(sections_->Count()))
            return false;
    }
    return true;
}

void Manifest::Serialize(XmlWriter& writer) const {
    writer.OpenObject(*this);
    WriteContent(writer);
    writer.WriteText(GetText());
    writer.CloseScoped();
}

void Manifest::WriteContent(XmlWriter& writer) const {
    attributes_.WriteTo(writer);
    // An empty list is left out of the output altogether, although IsValid still tests
    // interfaces_.
    if (!interfaces_.IsNull() && interfaces_->Count() != 0) interfaces_->Serialize(writer);
    SerializeIfPresent(properties_, writer);
    SerializeIfPresent(sections_, writer);
    for (const ObjectRef<Dependencies>& dependencies : dependencies_)
        dependencies->Serialize(writer);
}

bool Manifest::ResolveContent(const ObjectRef<XmlNamespace>& ns) {
    bool resolved = ResolveIfPresent(properties_, ns);
    // The call stands left of &&, so each part is resolved even after an earlier one failed; the
    // other way round, the first failure would skip the rest.
    resolved = ResolveIfPresent(sections_, ns) && resolved;
    resolved = ResolveIfPresent(interfaces_, ns) && resolved;
    for (const ObjectRef<Dependencies>& dependencies : dependencies_)
        resolved = dependencies->ResolveNamespace(ns) && resolved;
    return resolved;
}

}  // namespace DWFManifest
