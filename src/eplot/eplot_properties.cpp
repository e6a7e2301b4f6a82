#include "eplot/eplot_properties.h"

#include "xml/xml_writer.h"

namespace DWFEPlot {

using DWFUtil::ObjectRef;
using DWFUtil::String;

EPlotAnyProperty::EPlotAnyProperty(const String& name) {
    SetDefaultName(String("Property"));
    name_.SetValue(name);
}

bool EPlotAnyProperty::IsValid() const { return attributes_.AllValid(); }

void EPlotAnyProperty::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    WriteLeafElement(writer, *this, attributes_);
}

EPlotSimpleProperty::EPlotSimpleProperty(const String& name, const String& value)
    : EPlotAnyProperty(name) {
    SetDefaultName(String("SimpleProperty"));
    AddAttributes(PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotSimpleProperty));
    value_.SetValue(value);
}

EPlotProperties::EPlotProperties() { SetDefaultName(String("Properties")); }

bool EPlotProperties::IsValid() const {
    for (const ObjectRef<EPlotAnyProperty>& property : properties_) {
        if (!property->IsValid()) return false;
    }
    return true;
}

void EPlotProperties::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    writer.OpenElement(GetName());
    for (const ObjectRef<EPlotAnyProperty>& property : properties_) property->Serialize(writer);
    writer.WriteText(GetText());
    writer.CloseElement();
}

bool EPlotProperties::ResolveNamespace(const ObjectRef<DWFXmlFramework::XmlNamespace>& ns) {
    // Stopping at the first failure leaves the properties before it already resolved.
    if (!XmlObject::ResolveNamespace(ns)) return false;
    for (ObjectRef<EPlotAnyProperty>& property : properties_) {
        if (!property->ResolveNamespace(ns)) return false;
    }
    return true;
}

bool EPlotProperties::AddProperty(const ObjectRef<EPlotAnyProperty>& property) {
    if (property.IsNull()) return false;
    // Only simple properties are compared: after ("a", "1"), a second ("a", "1") is refused but
    // ("a", "2") is appended. Plain properties may repeat a name.
    if (const auto* simple = dynamic_cast<const EPlotSimpleProperty*>(property.Object())) {
        const auto key = std::make_pair(simple->Name(), simple->Value());
        if (simpleProperties_.find(key) != simpleProperties_.end()) return false;
        simpleProperties_.insert(key, true);
    }
    properties_.push_back(property);
    return true;
}

}  // namespace DWFEPlot
