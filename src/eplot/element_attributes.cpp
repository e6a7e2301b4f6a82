/*
 * Walks an element's attributes in one fixed order, so that its start tag, its validity check and
 * the lookup by name agree. The list stores bare pointers to attributes that live elsewhere, so it
 * must not outlive them.
 */
#include "eplot/element_attributes.h"

#include "xml/xml_writer.h"

namespace DWFEPlot {

using DWFUtil::String;
using DWFXmlObjects::XmlAttributeObject;

AttributeList::AttributeList(std::initializer_list<const XmlAttributeObject*> attributes) {
    Add(attributes);
}

void AttributeList::Add(std::initializer_list<const XmlAttributeObject*> attributes) {
    for (const XmlAttributeObject* attribute : attributes) attributes_.push_back(attribute);
}

bool AttributeList::AllValid() const {
    for (const XmlAttributeObject* attribute : attributes_) {
        if (!attribute->IsValid()) return false;
    }
    return true;
}

void AttributeList::WriteTo(DWFXmlObjects::XmlWriter& writer) const {
    // Unset attributes are passed on too; leaving them out is up to WriteAttribute.
    for (const XmlAttributeObject* attribute : attributes_) writer.WriteAttribute(*attribute);
}

const XmlAttributeObject* AttributeList::Find(const String& name) const {
    for (const XmlAttributeObject* attribute : attributes_) {
        const auto& attributeName = attribute->GetName();
        // An attribute without a name object is passed over, since its local name cannot be read.
        if (!attributeName.IsNull() && attributeName->GetLocalName() == name) return attribute;
    }
    return nullptr;
}

void WriteLeafElement(DWFXmlObjects::XmlWriter& writer, const DWFXmlObjects::XmlObject& element,
                      const AttributeList& attributes) {
    writer.OpenElement(element.GetName());
    attributes.WriteTo(writer);
    writer.WriteText(element.GetText());
    writer.CloseElement();
}

}  // namespace DWFEPlot
