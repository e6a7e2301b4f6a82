// The properties a page may carry. Nothing in the system makes one, so the lists it writes
// stay empty; the classes are here for the documents that carry them.
#pragma once

#include "eplot/element_attributes.h"
#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_object.h"

#include <initializer_list>
#include <utility>

namespace DWFEPlot {

// A named property, element "Property". The name is fixed at construction, so that the
// list that holds the property can index it.
class EPlotAnyProperty : public DWFXmlObjects::XmlObject {
public:
    explicit EPlotAnyProperty(const DWFUtil::String& name);
    EPlotAnyProperty(const EPlotAnyProperty&) = delete;
    EPlotAnyProperty& operator=(const EPlotAnyProperty&) = delete;

    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;

    // The attributes in written order, those of the derived class after these.
    const AttributeList& Attributes() const { return attributes_; }
    const DWFUtil::String& Name() const { return name_.CurrentValue(); }

protected:
    // A derived class's own attributes, appended by its constructor after its base's.
    void AddAttributes(std::initializer_list<const DWFXmlObjects::XmlAttributeObject*> attributes) {
        attributes_.Add(attributes);
    }

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotAnyProperty)
    AttributeList attributes_ PLINTARY_EPLOT_ATTRIBUTE_LIST(EPlotAnyProperty);
};

// A property with a text value, element "SimpleProperty".
class EPlotSimpleProperty : public EPlotAnyProperty {
public:
    EPlotSimpleProperty(const DWFUtil::String& name, const DWFUtil::String& value);

    const DWFUtil::String& Value() const { return value_.CurrentValue(); }

private:
    PLINTARY_EPLOT_DECLARE_ATTRIBUTES(EPlotSimpleProperty)
};

class EPlotProperties : public DWFXmlObjects::XmlObject {
public:
    using List = DWFUtil::Vector<DWFUtil::ObjectRef<EPlotAnyProperty>>;

    EPlotProperties();

    // Every property is valid (an empty list is).
    bool IsValid() const override;
    void Serialize(DWFXmlObjects::XmlWriter& writer) const override;
    // Resolves its own name and each property's; false at the first that fails.
    bool ResolveNamespace(const DWFUtil::ObjectRef<DWFXmlFramework::XmlNamespace>& ns) override;

    // False for a null reference, and for a simple property whose name and value a listed
    // simple property already has; otherwise appends.
    bool AddProperty(const DWFUtil::ObjectRef<EPlotAnyProperty>& property);

    const List& Items() const { return properties_; }
    uint32_t size() const { return properties_.size(); }
    bool empty() const { return properties_.empty(); }

private:
    List properties_;
    // The name and value of every listed simple property.
    DWFUtil::Map<std::pair<DWFUtil::String, DWFUtil::String>, bool> simpleProperties_;
};

}  // namespace DWFEPlot
