// The sections of a package as the manifest lists them: each with the source it was made
// from and the table of contents of its resources.
#pragma once

#include "manifest/attribute_table.h"
#include "manifest/key_index.h"
#include "manifest/manifest_element.h"
#include "util/ref_count.h"
#include "util/string.h"

namespace DWFManifest {

// Role, MIME type and entry name never change once the resource is made, which is what
// lets Toc recognise a repeated resource by them.
class Resource : public ManifestElement {
public:
    Resource(const DWFUtil::String& role, const DWFUtil::String& mime, const DWFUtil::String& href);

    DWFUtil::String Role() const { return attributes_.Value(Field::Role); }
    DWFUtil::String Mime() const { return attributes_.Value(Field::Mime); }
    DWFUtil::String Href() const { return attributes_.Value(Field::Href); }

    bool IsValid() const override { return attributes_.AllValid(); }

protected:
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

private:
    using Field = ResourceAttributes;
    AttributeTable<Field> attributes_;
};

class Toc : public ElementList<Resource> {
public:
    Toc();

    // Ignores an empty reference and a resource whose role, MIME type and entry name are
    // all those of one already listed.
    void Add(const DWFUtil::ObjectRef<Resource>& resource);

    // Valid only with at least one resource.
    bool IsValid() const override { return Count() != 0 && ItemsValid(); }

private:
    KeyIndex roleMimeHref_;
};

class Source : public ManifestElement {
public:
    // The object id is set only when it is not empty.
    Source(const DWFUtil::String& provider, const DWFUtil::String& href,
           const DWFUtil::String& objectId);

    DWFUtil::String Provider() const { return attributes_.Value(Field::Provider); }
    DWFUtil::String Href() const { return attributes_.Value(Field::Href); }
    DWFUtil::String ObjectId() const { return attributes_.Value(Field::ObjectId); }

    bool IsValid() const override { return attributes_.AllValid(); }

protected:
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

private:
    using Field = SourceAttributes;
    AttributeTable<Field> attributes_;
};

class Section : public ManifestElement {
public:
    Section(const DWFUtil::String& name, const DWFUtil::ObjectRef<Source>& source,
            const DWFUtil::ObjectRef<Toc>& toc);

    DWFUtil::String Name() const { return attributes_.Value(Field::Name); }
    DWFUtil::String Type() const { return attributes_.Value(Field::Type); }
    DWFUtil::String Title() const { return attributes_.Value(Field::Title); }
    void SetType(const DWFUtil::String& type) { attributes_.Set(Field::Type, type); }
    void SetTitle(const DWFUtil::String& title) { attributes_.Set(Field::Title, title); }

    const DWFUtil::ObjectRef<Source>& GetSource() const { return source_; }
    const DWFUtil::ObjectRef<Toc>& GetToc() const { return toc_; }

    bool IsValid() const override;

protected:
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

private:
    DWFUtil::ObjectRef<Toc> toc_;
    DWFUtil::ObjectRef<Source> source_;
    using Field = SectionAttributes;
    AttributeTable<Field> attributes_;
};

class Sections : public ElementList<Section> {
public:
    Sections();

    // Appends; an empty reference is ignored. Sections are not compared.
    void Add(const DWFUtil::ObjectRef<Section>& section);

    // Valid only with at least one section.
    bool IsValid() const override { return Count() != 0 && ItemsValid(); }
};

}  // namespace DWFManifest
