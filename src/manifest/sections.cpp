/*
 * Builds the tree below a manifest's sections: a Section refers to one Source and one Toc, and a
 * Toc lists Resources. Validity, writing and binding each start at the section and pass down to
 * those parts. Resource and Source bind attributes of their own, while a Section has only plain
 * ones and so hands the namespace just to its children.
 */
#include "manifest/sections.h"

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlNamespace;
using DWFXmlObjects::XmlWriter;

namespace {

const AttributeDef kResourceAttributes[] = {
    {"role", Need::Optional, Binding::Bound},
    {"mime", Need::Optional, Binding::Bound},
    {"href", Need::Required, Binding::Bound},
};

const AttributeDef kSourceAttributes[] = {
    {"provider", Need::Optional, Binding::Plain, ""},
    {"href", Need::Required, Binding::Bound},
    {"objectId", Need::Optional, Binding::Plain},
};

const AttributeDef kSectionAttributes[] = {
    {"type", Need::Optional, Binding::Plain},
    {"name", Need::Required, Binding::Plain},
    {"title", Need::Optional, Binding::Plain},
};

}  // namespace

Resource::Resource(const String& role, const String& mime, const String& href)
    : ManifestElement("Resource"), attributes_(kResourceAttributes) {
    attributes_.Set(RoleField, role);
    attributes_.Set(MimeField, mime);
    attributes_.Set(HrefField, href);
}

void Resource::WriteContent(XmlWriter& writer) const { attributes_.WriteTo(writer); }

bool Resource::ResolveContent(const ObjectRef<XmlNamespace>& ns) { return attributes_.Bind(ns); }

Toc::Toc() : ElementList("Toc") {}

void Toc::Add(const ObjectRef<Resource>& resource) {
    if (resource.IsNull()) return;
    // A resource repeats another only when role, mime and href all agree, so the same href under a
    // second role is listed again. The key goes in with the position the resource is about to
    // take.
    if (roleMimeHref_.Insert({resource->Role(), resource->Mime(), resource->Href()}, Count()))
        Append(resource);
}

Source::Source(const String& provider, const String& href, const String& objectId)
    : ManifestElement("Source"), attributes_(kSourceAttributes) {
    attributes_.Set(ProviderField, provider);
    attributes_.Set(HrefField, href);
    // The builders pass empty text for a missing attribute, so an empty id is left unset rather
    // than stored as a value.
    if (!objectId.IsEmpty()) attributes_.Set(ObjectIdField, objectId);
}

void Source::WriteContent(XmlWriter& writer) const { attributes_.WriteTo(writer); }

bool Source::ResolveContent(const ObjectRef<XmlNamespace>& ns) { return attributes_.Bind(ns); }

// Either reference may be null: the section is then invalid, but writing and binding still work
// and pass over the absent part.
Section::Section(const String& name, const ObjectRef<Source>& source, const ObjectRef<Toc>& toc)
    : ManifestElement("Section"), toc_(toc), source_(source), attributes_(kSectionAttributes) {
    attributes_.Set(NameField, name);
}

bool Section::IsValid() const {
    return attributes_.AllValid() && PresentAndValid(source_) && PresentAndValid(toc_);
}

void Section::WriteContent(XmlWriter& writer) const {
    attributes_.WriteTo(writer);
    SerializeIfPresent(source_, writer);
    SerializeIfPresent(toc_, writer);
}

bool Section::ResolveContent(const ObjectRef<XmlNamespace>& ns) {
    // Both parts are bound before the answers are combined, so a failing source does not leave the
    // table of contents unbound.
    const bool source = ResolveIfPresent(source_, ns);
    const bool toc = ResolveIfPresent(toc_, ns);
    return source && toc;
}

Sections::Sections() : ElementList("Sections") {}

void Sections::Add(const ObjectRef<Section>& section) {
    // Unlike Toc, this keeps repeats. Null has to be dropped here because the list's writing and
    // binding call each item without a check.
    if (!section.IsNull()) Append(section);
}

}  // namespace DWFManifest
