/*
 * Assembles the manifest's section tree: Sections holds Section elements, and each Section refers
 * to one Source and one Toc of Resource elements. Writing and namespace binding start at the top
 * and pass from each element to its children.
 */
#include "manifest/sections.h"

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlNamespace;
using DWFXmlObjects::XmlWriter;

Resource::Resource(const String& role, const String& mime, const String& href)
    : ManifestElement(kElementName<Resource>) {
    attributes_.Set(Field::Role, role);
    attributes_.Set(Field::Mime, mime);
    attributes_.Set(Field::Href, href);
}

void Resource::WriteContent(XmlWriter& writer) const { attributes_.WriteTo(writer); }

bool Resource::ResolveContent(const ObjectRef<XmlNamespace>& ns) { return attributes_.Bind(ns); }

Toc::Toc() : ElementList(kElementName<Toc>) {}

void Toc::Add(const ObjectRef<Resource>& resource) {
    // Null must stay out of the list, because ElementList writes and binds its items without
    // checking them.
    if (resource.IsNull()) return;
    // All three texts form the key: the same href under a second role is a new resource and is
    // appended.
    if (roleMimeHref_.Insert({resource->Role(), resource->Mime(), resource->Href()}, Count()))
        Append(resource);
}

Source::Source(const String& provider, const String& href, const String& objectId)
    : ManifestElement(kElementName<Source>) {
    attributes_.Set(Field::Provider, provider);
    attributes_.Set(Field::Href, href);
    if (!objectId.IsEmpty()) attributes_.Set(Field::ObjectId, objectId);
}

void Source::WriteContent(XmlWriter& writer) const { attributes_.WriteTo(writer); }

bool Source::ResolveContent(const ObjectRef<XmlNamespace>& ns) { return attributes_.Bind(ns); }

Section::Section(const String& name, const ObjectRef<Source>& source, const ObjectRef<Toc>& toc)
    : ManifestElement(kElementName<Section>), toc_(toc), source_(source) {
    attributes_.Set(Field::Name, name);
}

bool Section::IsValid() const {
    // A section can be built and written without source or table of contents, but it is not valid
    // then.
    return attributes_.AllValid() && PresentAndValid(source_) && PresentAndValid(toc_);
}

void Section::WriteContent(XmlWriter& writer) const {
    attributes_.WriteTo(writer);
    // The source comes first in the document, although toc_ is the member declared first.
    SerializeIfPresent(source_, writer);
    SerializeIfPresent(toc_, writer);
}

bool Section::ResolveContent(const ObjectRef<XmlNamespace>& ns) {
    // Each result is taken before they are combined; a direct && would leave the table of contents
    // unbound whenever the source fails.
    const bool source = ResolveIfPresent(source_, ns);
    const bool toc = ResolveIfPresent(toc_, ns);
    return source && toc;
}

Sections::Sections() : ElementList(kElementName<Sections>) {}

void Sections::Add(const ObjectRef<Section>& section) {
    if (!section.IsNull()) Append(section);
}

}  // namespace DWFManifest
