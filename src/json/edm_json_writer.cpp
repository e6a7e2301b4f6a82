/*
 * Walks an EDM tree depth first and writes it into the caller's writer. WriteEDMJson puts an
 * object around WriteEDMJsonMembers, which writes the attributes and then the lists; WriteList
 * calls WriteEDMJson for each entry, so the recursion is as deep as the tree.
 */
#include "json/edm_json_writer.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"

namespace DWFJson {

using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassInfo;
using DWFEDM::EDMElement;

namespace {

void WriteList(const EDMElement& owner, JsonWriter& writer, const EDMJsonWriteOptions& options) {
    writer.StartArray();
    for (uint32_t i = 0; i < owner.ListCount(); ++i)
        WriteEDMJson(*owner.ListAt(i), writer, options);
    writer.EndArray();
}

bool HoldsInitialText(const EDMElement& element, uint32_t index) {
    return element.HoldsInitialValue(index) ||
           element.Value(index) == element.Info().attributes[index].initialValue;
}

}  // namespace

void WriteEDMJson(const EDMElement& element, JsonWriter& writer,
                  const EDMJsonWriteOptions& options) {
    writer.StartObject();
    WriteEDMJsonMembers(element, writer, options);
    writer.EndObject();
}

void WriteEDMJsonMembers(const EDMElement& element, JsonWriter& writer,
                         const EDMJsonWriteOptions& options) {
    const EDMClassInfo& info = element.Info();
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(info.id)) {
        if (options.omitInitial && HoldsInitialText(element, property.attribute)) continue;
        const DWFEDM::EDMAttributeInfo& attribute = info.attributes[property.attribute];
        writer.Key(std::string_view(attribute.xmlName, attribute.nameLength));
        writer.String(DWFAutomation::ReadValue(property.rule, element.Value(property.attribute)));
    }
    // slot counts only the children that are not lists, while i counts them all. With a list, a
    // single and a single, i = 1 reads slot 0 and i = 2 reads slot 1; slot advances even when the
    // child is absent.
    uint32_t slot = 0;
    for (uint32_t i = 0; i < info.childCount; ++i) {
        const EDMChildInfo& child = info.children[i];
        if (child.isList) {
            writer.Key(child.jsonKey);
            WriteList(element, writer, options);
        } else if (const EDMElement* holder = element.SingleAt(slot++)) {
            writer.Key(child.jsonKey);
            // The holder gets no object of its own: its list stands directly under the child's
            // key.
            WriteList(*holder, writer, options);
        }
    }
}

}  // namespace DWFJson
