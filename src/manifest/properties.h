// Package properties: named values, each optionally with a category, units and an XML
// Schema type, and the "Properties" element that lists them.
#pragma once

#include "manifest/attribute_table.h"
#include "manifest/key_index.h"
#include "manifest/manifest_element.h"
#include "platform/com.h"
#include "util/ref_count.h"
#include "util/string.h"

namespace DWFManifest {

// The attributes every property has. It names no element of its own: the classes derived
// from it do.
class AnyProperty : public ManifestElement {
public:
    DWFUtil::String Name() const { return attributes_.Value(Field::Name); }
    DWFUtil::String Category() const { return attributes_.Value(Field::Category); }
    void SetCategory(const DWFUtil::String& category) {
        attributes_.Set(Field::Category, category);
    }

    bool IsValid() const override { return attributes_.AllValid(); }

protected:
    AnyProperty(const char* elementName, const DWFUtil::String& name);

    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;
    // Property attributes stay unqualified.
    bool ResolveContent(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>&) override {
        return true;
    }

private:
    using Field = AnyPropertyAttributes;
    AttributeTable<Field> attributes_;
};

// A property with a value. Its name and value never change once it is made, which is what
// lets Properties recognise a repeated property by them.
class SimpleProperty : public AnyProperty {
public:
    SimpleProperty(const DWFUtil::String& name, const DWFUtil::String& value);
    // The value and type come from the automation value (see DescribeVariant); a kind of
    // value without text form leaves both unset.
    SimpleProperty(const DWFUtil::String& name, const VARIANT& value);

    DWFUtil::String Value() const { return attributes_.Value(Field::Value); }
    DWFUtil::String Units() const { return attributes_.Value(Field::Units); }
    // "string" while no type has been set.
    DWFUtil::String Type() const { return attributes_.Value(Field::Type); }
    bool HasValue() const { return attributes_.IsSet(Field::Value); }
    bool HasType() const { return attributes_.IsSet(Field::Type); }
    void SetUnits(const DWFUtil::String& units) { attributes_.Set(Field::Units, units); }
    // Any text is taken; a type that is not an XML Schema type name makes the property
    // invalid.
    void SetType(const DWFUtil::String& type) { attributes_.Set(Field::Type, type); }

    bool IsValid() const override;

protected:
    SimpleProperty(const char* elementName, const DWFUtil::String& name,
                   const DWFUtil::String& value);
    SimpleProperty(const char* elementName, const DWFUtil::String& name, const VARIANT& value);

    void WriteContent(DWFXmlObjects::XmlWriter& writer) const override;

private:
    using Field = SimplePropertyAttributes;
    AttributeTable<Field> attributes_;
};

// The same as SimpleProperty under the element name "Property", which is what packages carry.
class Property : public SimpleProperty {
public:
    Property(const DWFUtil::String& name, const DWFUtil::String& value);
    Property(const DWFUtil::String& name, const VARIANT& value);
};

class Properties : public ElementList<AnyProperty> {
public:
    Properties();

    // False for an empty reference and for a simple property whose name and value are
    // those of one already listed (whatever the category); otherwise appends.
    bool Add(const DWFUtil::ObjectRef<AnyProperty>& property);

    // An empty list is valid.
    bool IsValid() const override { return ItemsValid(); }

private:
    KeyIndex nameAndValue_;
};

}  // namespace DWFManifest
