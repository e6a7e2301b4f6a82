#include "inspect/package_summary.h"

#include "inspect/xml_tree.h"
#include "package/dwf_reader.h"
#include "util/dwf_error.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace DWFInspect {

namespace {

using DWF::DwfResult;
using DWFUtil::String;

const char* const kManifestEntry = "manifest.xml";

// The package header, "(DWF V06.00)" and the like, as the reader found it at the start of
// the file it opened; none when the file does not begin with one.
std::optional<std::string> HeaderText(DWFReader::DwfReader& reader) {
    int32_t version = 0;
    String type;
    const int32_t code = reader.GetVersion(version, type);
    if (code != DWFReader::DwfReader::DwfPackage && code != DWFReader::DwfReader::OlderPackage)
        return std::nullopt;
    char header[32];
    std::snprintf(header, sizeof header, "(DWF V%02d.%02d)", static_cast<int>(version / 100),
                  static_cast<int>(version % 100));
    return std::string(header);
}

// The attributes of the element with these names, those that it has, in this order, as
// members of the object being written.
void WriteAttributeMembers(const XmlNode& node, std::initializer_list<const char*> names,
                           DWFJson::JsonWriter& writer) {
    // An attribute that is absent adds no member at all, not a null one, so consumers must expect
    // members to be missing.
    for (const char* name : names) {
        if (const std::optional<std::string> value = AttributeValue(node, name)) {
            writer.Key(name);
            writer.String(*value);
        }
    }
}

// Those attributes as an object.
void WriteAttributes(const XmlNode& node, std::initializer_list<const char*> names,
                     DWFJson::JsonWriter& writer) {
    writer.StartObject();
    WriteAttributeMembers(node, names, writer);
    writer.EndObject();
}

// The elements at parent/list/element, each as the object that write makes of it.
void WriteList(const XmlNode& parent, const char* list, const char* element,
               DWFJson::JsonWriter& writer, void (*write)(const XmlNode&, DWFJson::JsonWriter&)) {
    // The array is opened before the list element is looked up, so a manifest without that list
    // still gives an empty array.
    writer.StartArray();
    if (const XmlNode* holder = Child(parent, list))
        for (const XmlNode* node : Children(*holder, element)) write(*node, writer);
    writer.EndArray();
}

void WriteProperty(const XmlNode& node, DWFJson::JsonWriter& writer) {
    WriteAttributes(node, {"name", "value", "type"}, writer);
}

void WriteInterface(const XmlNode& node, DWFJson::JsonWriter& writer) {
    WriteAttributes(node, {"objectId", "name", "href"}, writer);
}

void WriteResource(const XmlNode& node, DWFJson::JsonWriter& writer) {
    WriteAttributes(node, {"role", "mime", "href"}, writer);
}

void WriteSection(const XmlNode& node, DWFJson::JsonWriter& writer) {
    writer.StartObject();
    WriteAttributeMembers(node, {"name", "type", "title"}, writer);
    // "source" appears only when the section has such an element, whereas "resources" is written
    // in any case, if need be as an empty array.
    if (const XmlNode* source = Child(node, "Source")) {
        writer.Key("source");
        WriteAttributes(*source, {"provider", "href", "objectId"}, writer);
    }
    writer.Key("resources");
    WriteList(node, "Toc", "Resource", writer, WriteResource);
    writer.EndObject();
}

// What the summary takes from the manifest, as the functions above write it.
const XmlShape kSummaryShape = {
    {"Properties/Property", {"name", "value", "type"}},
    {"Interfaces/Interface", {"objectId", "name", "href"}},
    {"Sections/Section", {"name", "type", "title"}},
    {"Sections/Section/Source", {"provider", "href", "objectId"}},
    {"Sections/Section/Toc/Resource", {"role", "mime", "href"}},
};

}  // namespace

void WritePackageSummary(const std::string& path, DWFJson::JsonWriter& writer) {
    DWFReader::DwfReader reader(String::FromUtf8(path), String());
    if (!reader.HasFile(String(kManifestEntry)))
        throw DWF::DwfError(DwfResult::File_Not_In_DWF, kManifestEntry);
    const std::optional<std::string> header = HeaderText(reader);
    const XmlTree tree(reader, kManifestEntry, kSummaryShape);
    const XmlNode& manifest = tree.Root();

    writer.StartObject();
    writer.Key("header");
    if (header) writer.String(*header);
    else writer.Null();
    writer.Key("properties");
    WriteList(manifest, "Properties", "Property", writer, WriteProperty);
    writer.Key("interfaces");
    WriteList(manifest, "Interfaces", "Interface", writer, WriteInterface);
    writer.Key("sections");
    WriteList(manifest, "Sections", "Section", writer, WriteSection);
    writer.EndObject();
}

}  // namespace DWFInspect
