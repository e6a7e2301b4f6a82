/*
 * Builds property elements and the list that holds them. Attributes are split between two tables:
 * AnyProperty keeps and writes its own, and SimpleProperty adds a second table that it writes
 * after the base's. Property changes nothing but the element name passed down to the shared
 * constructors.
 */
#include "manifest/properties.h"

#include "manifest/variant_text.h"
#include "xml/string_enum.h"

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;

AnyProperty::AnyProperty(const char* elementName, const String& name)
    : ManifestElement(elementName) {
    attributes_.Set(Field::Name, name);
}

void AnyProperty::WriteContent(DWFXmlObjects::XmlWriter& writer) const {
    attributes_.WriteTo(writer);
}

SimpleProperty::SimpleProperty(const String& name, const String& value)
    : SimpleProperty(kElementName<SimpleProperty>, name, value) {}

SimpleProperty::SimpleProperty(const String& name, const VARIANT& value)
    : SimpleProperty(kElementName<SimpleProperty>, name, value) {}

SimpleProperty::SimpleProperty(const char* elementName, const String& name, const String& value)
    : AnyProperty(elementName, name) {
    attributes_.Set(Field::Value, value);
}

SimpleProperty::SimpleProperty(const char* elementName, const String& name, const VARIANT& value)
    : AnyProperty(elementName, name) {
    const VariantText text = DescribeVariant(value);
    // Value and type are set independently. With a value but a null type, HasType stays false and
    // IsValid skips the type lookup.
    if (text.hasValue) attributes_.Set(Field::Value, text.value);
    if (text.type != nullptr) attributes_.Set(Field::Type, String(text.type));
}

bool SimpleProperty::IsValid() const {
    // Both tables have to pass: the base's, which this class cannot reach directly, and its own.
    if (!AnyProperty::IsValid() || !attributes_.AllValid()) return false;
    return !HasType() || DWFXmlObjects::XmlStringEnum::Find(Type()) != nullptr;
}

void SimpleProperty::WriteContent(DWFXmlObjects::XmlWriter& writer) const {
    AnyProperty::WriteContent(writer);
    attributes_.WriteTo(writer);
}

Property::Property(const String& name, const String& value)
    : SimpleProperty(kElementName<Property>, name, value) {}

Property::Property(const String& name, const VARIANT& value)
    : SimpleProperty(kElementName<Property>, name, value) {}

Properties::Properties() : ElementList(kElementName<Properties>) {}

bool Properties::Add(const ObjectRef<AnyProperty>& property) {
    if (property.IsNull()) return false;
    const auto* simple = dynamic_cast<const SimpleProperty*>(property.Object());
    // Only simple properties are compared; other kinds are appended unchecked. Count() is the
    // position the property is about to take, so the key goes in before Append.
    if (simple != nullptr && !nameAndValue_.Insert({simple->Name(), simple->Value()}, Count()))
        return false;
    Append(property);
    return true;
}

}  // namespace DWFManifest
