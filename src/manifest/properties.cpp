/*
 * Keeps a property's attributes in two tables, name and category in AnyProperty and the type,
 * units and value in SimpleProperty. Construction fills the base table first, and writing follows
 * the same order, so name and category precede the rest. Properties then keys simple properties by
 * name and value to refuse repeats while keeping the order of addition.
 */
#include "manifest/properties.h"

#include "manifest/variant_text.h"
#include "xml/string_enum.h"

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

// The rows must stay in the order of AnyProperty::Field, whose values index them.
const AttributeDef kAnyPropertyAttributes[] = {
    {"name", Need::Required, Binding::Plain},
    {"category", Need::Optional, Binding::Plain},
};

const AttributeDef kSimplePropertyAttributes[] = {
    {"type", Need::Optional, Binding::Plain, "string"},
    {"units", Need::Optional, Binding::Plain},
    {"value", Need::Required, Binding::Plain},
};

}  // namespace

AnyProperty::AnyProperty(const char* elementName, const String& name)
    : ManifestElement(elementName), attributes_(kAnyPropertyAttributes) {
    attributes_.Set(NameField, name);
}

void AnyProperty::WriteContent(DWFXmlObjects::XmlWriter& writer) const {
    attributes_.WriteTo(writer);
}

SimpleProperty::SimpleProperty(const String& name, const String& value)
    : SimpleProperty("SimpleProperty", name, value) {}

SimpleProperty::SimpleProperty(const String& name, const VARIANT& value)
    : SimpleProperty("SimpleProperty", name, value) {}

SimpleProperty::SimpleProperty(const char* elementName, const String& name, const String& value)
    : AnyProperty(elementName, name), attributes_(kSimplePropertyAttributes) {
    attributes_.Set(ValueField, value);
}

SimpleProperty::SimpleProperty(const char* elementName, const String& name, const VARIANT& value)
    : AnyProperty(elementName, name), attributes_(kSimplePropertyAttributes) {
    const VariantText text = DescribeVariant(value);
    // Value and type are tested separately, so either can stay unset without affecting the other.
    if (text.hasValue) attributes_.Set(ValueField, text.value);
    if (text.type != nullptr) attributes_.Set(TypeField, String(text.type));
}

bool SimpleProperty::IsValid() const {
    if (!AnyProperty::IsValid() || !attributes_.AllValid()) return false;
    // Only a type that was set is looked up; the default passes without a search.
    return !HasType() || DWFXmlObjects::XmlStringEnum::Find(Type()) != nullptr;
}

void SimpleProperty::WriteContent(DWFXmlObjects::XmlWriter& writer) const {
    AnyProperty::WriteContent(writer);
    attributes_.WriteTo(writer);
}

Property::Property(const String& name, const String& value)
    : SimpleProperty("Property", name, value) {}

Property::Property(const String& name, const VARIANT& value)
    : SimpleProperty("Property", name, value) {}

Properties::Properties() : ElementList("Properties") {}

bool Properties::Add(const ObjectRef<AnyProperty>& property) {
    if (property.IsNull()) return false;
    // Only simple properties are keyed; another kind of AnyProperty is appended even when
    // repeated. With width = 10 listed, a second width = 10 is refused even under another
    // category, while width = 12 is added. Count() is read before Append, so it is the position
    // the new item will take.
    const auto* simple = dynamic_cast<const SimpleProperty*>(property.Object());
    if (simple != nullptr && !nameAndValue_.Insert({simple->Name(), simple->Value()}, Count()))
        return false;
    Append(property);
    return true;
}

}  // namespace DWFManifest
