// The builders that turn a parsed manifest.xml back into the manifest model. Each makes
// its object when its element ends, and only when the parts the object needs were built:
// a list without items, a section without its source or table of contents and a property
// of an unknown type build nothing. Whether the document was complete is then the
// manifest's own validity check. Repeated items are dropped by the model's add operations.
#pragma once

#include "manifest/manifest.h"
#include "manifest/properties.h"
#include "manifest/sections.h"
#include "platform/com.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/vector.h"
#include "xml/typed_attributes.h"
#include "xml/xml_builder.h"
#include "xml/xml_object.h"

#include <array>

namespace DWFManifestBuilders {

// An element whose object is made from three of its attributes, in the order the object's
// constructor takes them: Interface (objectId, name, href), Source (provider, href,
// objectId), Resource (role, mime, href). A missing attribute gives the empty text.
template <class Model>
class AttributeObjectBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    using Object = Model;

    explicit AttributeObjectBuilder(const DWFXmlBuilder::NameRef& name);

    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;

    const DWFUtil::ObjectRef<Model>& Result() const { return result_; }

private:
    std::array<DWFXmlObjects::XmlStringAttribute, 3> attributes_;
    DWFUtil::ObjectRef<Model> result_;
};

using InterfaceBuilder = AttributeObjectBuilder<DWFManifest::Interface>;
using SourceBuilder = AttributeObjectBuilder<DWFManifest::Source>;
using ResourceBuilder = AttributeObjectBuilder<DWFManifest::Resource>;

// A list element: the list is made only when at least one item was built.
template <class List, class ItemBuilder>
class ListBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    explicit ListBuilder(const DWFXmlBuilder::NameRef& name);

    // The list element's own attributes are not read.
    void SetAttributes(const DWFXmlBuilder::ParserAttributes&) override {}
    void Finish() override;
    DWFXmlBuilder::ChildHandlerTable GetChildHandlers() const override;

    const DWFUtil::ObjectRef<List>& Result() const { return result_; }

private:
    bool Take(ItemBuilder& child);

    DWFUtil::Vector<DWFUtil::ObjectRef<typename ItemBuilder::Object>> items_;
    DWFUtil::ObjectRef<List> result_;
};

using InterfacesBuilder = ListBuilder<DWFManifest::Interfaces, InterfaceBuilder>;
using TocBuilder = ListBuilder<DWFManifest::Toc, ResourceBuilder>;

// A "Property" or "SimpleProperty" element. A "type" that names no known type builds
// nothing; the type "string", being the default, is read as no type.
template <class Model>
class PropertyBuilderFor : public DWFXmlBuilder::XmlBuilder {
public:
    explicit PropertyBuilderFor(const DWFXmlBuilder::NameRef& name);

    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;

    const DWFUtil::ObjectRef<Model>& Result() const { return result_; }

private:
    enum Field { NameField, CategoryField, TypeField, UnitsField, ValueField, FieldCount };
    std::array<DWFXmlObjects::XmlStringAttribute, FieldCount> attributes_;
    DWFUtil::ObjectRef<Model> result_;
};

using PropertyBuilder = PropertyBuilderFor<DWFManifest::Property>;
using SimplePropertyBuilder = PropertyBuilderFor<DWFManifest::SimpleProperty>;

// The properties exist from the start, so an empty "Properties" element gives an empty
// list; each property is added as its element ends.
class PropertiesBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    explicit PropertiesBuilder(const DWFXmlBuilder::NameRef& name);

    // The list element's own attributes are not read.
    void SetAttributes(const DWFXmlBuilder::ParserAttributes&) override {}
    DWFXmlBuilder::ChildHandlerTable GetChildHandlers() const override;

    const DWFUtil::ObjectRef<DWFManifest::Properties>& Result() const { return result_; }

private:
    template <class Child>
    bool Add(Child& child);

    DWFUtil::ObjectRef<DWFManifest::Properties> result_;
};

// A section is made only when both its source and its table of contents were built.
class SectionBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    using Object = DWFManifest::Section;

    explicit SectionBuilder(const DWFXmlBuilder::NameRef& name);

    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;
    DWFXmlBuilder::ChildHandlerTable GetChildHandlers() const override;

    const DWFUtil::ObjectRef<DWFManifest::Section>& Result() const { return result_; }

private:
    bool TakeSource(SourceBuilder& child);
    bool TakeToc(TocBuilder& child);

    DWFXmlObjects::XmlStringAttribute name_;
    DWFXmlObjects::XmlStringAttribute type_;
    DWFXmlObjects::XmlStringAttribute title_;
    DWFUtil::ObjectRef<DWFManifest::Source> source_;
    DWFUtil::ObjectRef<DWFManifest::Toc> toc_;
    DWFUtil::ObjectRef<DWFManifest::Section> result_;
};

using SectionsBuilder = ListBuilder<DWFManifest::Sections, SectionBuilder>;

// The section index is 0 when it is missing or not a number.
class DependencyBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    explicit DependencyBuilder(const DWFXmlBuilder::NameRef& name);

    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;

    const DWFUtil::ObjectRef<DWFManifest::Dependency>& Result() const { return result_; }

private:
    DWFXmlObjects::XmlLongAttribute sectionIndex_;
    DWFUtil::ObjectRef<DWFManifest::Dependency> result_;
};

// Always builds its object, with or without dependencies; the section index is read as
// by DependencyBuilder.
class DependenciesBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    explicit DependenciesBuilder(const DWFXmlBuilder::NameRef& name);

    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;
    DWFXmlBuilder::ChildHandlerTable GetChildHandlers() const override;

    const DWFUtil::ObjectRef<DWFManifest::Dependencies>& Result() const { return result_; }

private:
    bool Take(DependencyBuilder& child);

    DWFXmlObjects::XmlLongAttribute sectionIndex_;
    DWFUtil::Vector<DWFUtil::ObjectRef<DWFManifest::Dependency>> dependencies_;
    DWFUtil::ObjectRef<DWFManifest::Dependencies> result_;
};

// The root builder of manifest.xml. The manifest is made only when a "Sections" was built;
// it carries the document's element name, text and namespace declarations, and its
// version and object id when the document gives them (otherwise "6.0" and a new id).
class ManifestBuilder : public DWFXmlBuilder::XmlBuilder {
public:
    ManifestBuilder();

    // Throws Incompatable_XML_Version_Error for a version more than 1 above 6.0, read as
    // decimal numbers (text that is not a number counts as 0).
    void SetAttributes(const DWFXmlBuilder::ParserAttributes& attributes) override;
    void Finish() override;
    DWFXmlBuilder::ChildHandlerTable GetChildHandlers() const override;

    // The manifest as built, valid or not; empty when none was made.
    const DWFUtil::ObjectRef<DWFManifest::Manifest>& Result() const { return result_; }
    // The manifest when it was made and is valid; otherwise empty.
    DWFUtil::ObjectRef<DWFManifest::Manifest> GetManifest() const;

private:
    bool TakeSections(SectionsBuilder& child);
    bool TakeProperties(PropertiesBuilder& child);
    bool TakeInterfaces(InterfacesBuilder& child);
    bool AddDependencies(DependenciesBuilder& child);

    DWFXmlObjects::XmlStringAttribute version_;
    DWFXmlObjects::XmlStringAttribute objectId_;
    DWFUtil::ObjectRef<DWFManifest::Sections> sections_;
    DWFUtil::ObjectRef<DWFManifest::Properties> properties_;
    DWFUtil::ObjectRef<DWFManifest::Interfaces> interfaces_;
    DWFUtil::Vector<DWFUtil::ObjectRef<DWFManifest::Dependencies>> dependencies_;
    DWFUtil::ObjectRef<DWFManifest::Manifest> result_;
};

// Parses manifest.xml from the stream. The parser's or the builders' failure code (among
// them Incompatable_XML_Version_Error); Building_XML_Object_Error when the document gives
// no valid manifest; Success with the manifest otherwise. On failure the handle is left
// as it was.
DWF::DwfResult::Enum ReadManifest(IStream* stream,
                                  DWFUtil::ObjectRef<DWFManifest::Manifest>& manifest);
// The manifest that root built in a read that answered built (XmlBuildDriver::Outcome),
// with the answers of ReadManifest.
DWF::DwfResult::Enum TakeManifest(DWF::DwfResult::Enum built, const ManifestBuilder& root,
                                  DWFUtil::ObjectRef<DWFManifest::Manifest>& manifest);

}  // namespace DWFManifestBuilders
