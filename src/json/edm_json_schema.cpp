#include "json/edm_json_schema.h"

#include "edm/edm_element.h"

#include <string_view>

namespace DWFJson {

using DWFEDM::EDMChildInfo;
using DWFEDM::EDMClassId;
using DWFEDM::EDMClassInfo;
using DWFEDM::InfoOf;

const char kEDMJsonSchemaId[] = "http://www.tavro.example/plintary/edm.schema.json";

namespace {

// Names of the description are identifiers: they need no escaping in JSON.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The class whose objects a child key's array holds: the child itself, or, for a single
// child without attributes (written as the array of its list), the class of that list.
EDMClassId ElementOfKey(const EDMChildInfo& child) {
    if (child.isList) return child.childClass;
    return InfoOf(child.childClass).ListChild()->childClass;
}

std::string Definition(const EDMClassInfo& info) {
    std::string text = "    " + Quoted(info.elementName) + ": {\n      \"type\": \"object\",\n";
    text += "      \"description\": \"The " + std::string(info.elementName) + " element.\",\n";
    text += "      \"properties\": {";
    const char* separator = "\n";
    for (uint32_t i = 0; i < info.attributeCount; ++i) {
        text += separator;
        text += "        " + Quoted(info.attributes[i].xmlName) + ": {\"type\": \"string\"}";
        separator = ",\n";
    }
    if (info.id == EDMClassId::EDMAttachment) {
        text += separator;
        text +=
            "        \"file\": {\"type\": \"string\", \"description\": \"A file to store in the package "
            "for this attachment.\"}";
    }
    for (uint32_t i = 0; i < info.childCount; ++i) {
        const EDMChildInfo& child = info.children[i];
        if (child.jsonKey[0] == '\0') continue;
        text += separator;
        text += "        " + Quoted(child.jsonKey) +
                ": {\"type\": \"array\", \"items\": {\"$ref\": \"#/$defs/" +
                InfoOf(ElementOfKey(child)).elementName + "\"}}";
    }
    text += "\n      },\n      \"additionalProperties\": false\n    }";
    return text;
}

}  // namespace

std::string EDMJsonSchema() {
    std::string text = "{\n  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n";
    text += "  \"$id\": \"" + std::string(kEDMJsonSchemaId) + "\",\n";
    text += "  \"title\": \"Plintary EDM document\",\n";
    text +=
        "  \"description\": \"The EDM tree as plintary create reads it and plintary read prints "
        "it: one object per element, attributes under their XML names, lists as arrays.\",\n";
    text += "  \"$ref\": \"#/$defs/PackageData\",\n  \"$defs\": {\n";
    const char* separator = "";
    for (size_t id = 0; id < DWFEDM::kEDMClassCount; ++id) {
        const EDMClassInfo& info = InfoOf(static_cast<EDMClassId>(id));
        if (info.attributeCount == 0) continue;  // written as the array of its list
        text += separator + Definition(info);
        separator = ",\n";
    }
    text += "\n  }\n}\n";
    return text;
}

}  // namespace DWFJson
