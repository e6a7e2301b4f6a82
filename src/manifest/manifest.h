// The object model of manifest.xml: the package's interfaces, its properties, its sections
// and the dependencies between sections.
#pragma once

#include "manifest/attribute_table.h"
#include "manifest/key_index.h"
#include "manifest/manifest_element.h"
#include "manifest/properties.h"
#include "manifest/sections.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/typed_attributes.h"

#include <cstdint>

namespace DWFManifest {

// An interface the package offers. Its object id never changes once it is made, which is
// what lets Interfaces recognise a repeated interface by it.
class Interface : public ManifestElement {
public:
    Interface(const DWFUtil::String& objectId, const DWFUtil::String& name,
              const DWFUtil::String& href);
    // Copies the three values only, not the element name, text or declarations.
    Interface(const Interface& other);

    DWFUtil::String ObjectId() const { return attributes_.Value(Field::ObjectId); }
    DWFUtil::String Name() const { return attributes_.Value(Field::Name); }
    DWFUtil::String Href() const { return attributes_.Value(Field::Href); }

    bool IsValid() const override { return attributes_.AllValid(); }

protected:
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    // Interface attributes stay unqualified, "href" included.
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>&) override {
        return true;
    }

private:
    using Field = InterfaceAttributes;
    AttributeTable<Field> attributes_;
};

class Interfaces : public ElementList<Interface> {
public:
    Interfaces();

    // Ignores an empty reference and an interface whose object id is already listed.
    void Add(const DWFUtil::ObjectRef<Interface>& item);
    // The 1-based position of the interface with this object id; -1 when there is none.
    int32_t Find(const DWFUtil::String& objectId) const;

    // Valid only with at least one interface.
    bool IsValid() const override { return Count() != 0 && ItemsValid(); }

private:
    KeyIndex objectIds_;
};

class Dependency : public ManifestElement {
public:
    explicit Dependency(int32_t sectionIndex);

    int32_t SectionIndex() const { return sectionIndex_.GetLong(); }

    bool IsValid() const override { return sectionIndex_.IsValid(); }

protected:
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

private:
    DWFXmlObjects::XmlLongAttribute sectionIndex_;
};

// The sections that the section with the given index depends on.
class Dependencies : public ElementList<Dependency> {
public:
    explicit Dependencies(int32_t sectionIndex);

    int32_t SectionIndex() const { return sectionIndex_.GetLong(); }

    // Appends; an empty reference is ignored.
    void Add(const DWFUtil::ObjectRef<Dependency>& dependency);

    // An empty list is valid.
    bool IsValid() const override { return sectionIndex_.IsValid() && ItemsValid(); }
    // True when its own index and every dependency's index are at most the count.
    bool IndicesAtMost(uint32_t sectionCount) const;

protected:
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

private:
    DWFXmlObjects::XmlLongAttribute sectionIndex_;
};

// The root of manifest.xml. Before it is written, its owner binds it to the namespace with
// SetNamespace(ManifestNamespace, "dwf"), which gives every element and the namespace's
// attributes the "dwf" prefix and makes the root declare the namespace and its schema.
class Manifest : public ManifestElement {
public:
    // Version "6.0", a new object id in the standard form and no children (for reading).
    Manifest();
    // Holds the given children; no interfaces.
    Manifest(const DWFUtil::ObjectRef<Properties>& properties,
             const DWFUtil::ObjectRef<Sections>& sections);

    DWFUtil::String Version() const { return attributes_.Value(Field::Version); }
    DWFUtil::String ObjectId() const { return attributes_.Value(Field::ObjectId); }
    void SetVersion(const DWFUtil::String& version) { attributes_.Set(Field::Version, version); }
    void SetObjectId(const DWFUtil::String& objectId) {
        attributes_.Set(Field::ObjectId, objectId);
    }

    const DWFUtil::ObjectRef<Interfaces>& GetInterfaces() const { return interfaces_; }
    const DWFUtil::ObjectRef<Properties>& GetProperties() const { return properties_; }
    const DWFUtil::ObjectRef<Sections>& GetSections() const { return sections_; }
    const DWFUtil::Vector<DWFUtil::ObjectRef<Dependencies>>& GetDependencies() const {
        return dependencies_;
    }

    // Replaces what the manifest held, an empty reference included.
    void SetInterfaces(const DWFUtil::ObjectRef<Interfaces>& interfaces);
    void SetProperties(const DWFUtil::ObjectRef<Properties>& properties);
    void SetSections(const DWFUtil::ObjectRef<Sections>& sections);
    // Appends; an empty reference is ignored.
    void AddDependencies(const DWFUtil::ObjectRef<Dependencies>& dependencies);

    // Every part present and valid, and no dependency naming an index past the last
    // section.
    bool IsValid() const override;
    // The root carries the namespace declarations.
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;

protected:
    // Interfaces only when there is at least one; Properties and Sections even when
    // empty.
    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

private:
    DWFUtil::ObjectRef<Sections> sections_;
    DWFUtil::ObjectRef<Interfaces> interfaces_;
    DWFUtil::ObjectRef<Properties> properties_;
    DWFUtil::Vector<DWFUtil::ObjectRef<Dependencies>> dependencies_;
    using Field = ManifestAttributes;
    AttributeTable<Field> attributes_;
};

}  // namespace DWFManifest
