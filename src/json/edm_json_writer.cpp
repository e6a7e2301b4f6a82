#include "json/edm_json_writer.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"

namespace DWFJson {

using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassInfo;
using DWFEDM::EDMElement;

namespace {

void WriteList(const EDMElement& owner, JsonWriter& writer) {
    writer.StartArray();
    for (uint32_t i = 0; i < owner.ListCount(); ++i) WriteEDMJson(*owner.ListAt(i), writer);
    writer.EndArray();
}

}  // namespace

void WriteEDMJson(const EDMElement& element, JsonWriter& writer) {
    writer.StartObject();
    WriteEDMJsonMembers(element, writer);
    writer.EndObject();
}

void WriteEDMJsonMembers(const EDMElement& element, JsonWriter& writer) {
    const EDMClassInfo& info = element.Info();
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(info.id)) {
        const DWFEDM::EDMAttributeInfo& attribute = info.attributes[property.attribute];
        writer.Key(std::string_view(attribute.xmlName, attribute.nameLength));
        writer.String(DWFAutomation::ReadValue(property.rule, element.Value(property.attribute)));
    }
    uint32_t slot = 0;
    for (uint32_t i = 0; i < info.childCount; ++i) {
        const EDMChildInfo& child = info.children[i];
        if (child.isList) {
            writer.Key(child.jsonKey);
            WriteList(element, writer);
        } else if (const EDMElement* holder = element.SingleAt(slot++)) {
            writer.Key(child.jsonKey);
            WriteList(*holder, writer);
        }
    }
}

}  // namespace DWFJson
