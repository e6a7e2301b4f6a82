#include "inspect/package_summary.h"

#include "package/dwf_reader.h"
#include "util/file_istream.h"
#include "xml/xml_parser.h"

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string_view>

namespace DWFInspect {

namespace {

using DWF::DwfResult;
using DWFUtil::String;
using Node = DWFUtil::XmlParser::Node;

const char* const kManifestEntry = "manifest.xml";
// A package begins with its header, "(DWF V06.00)": # stands for a digit.
const char* const kHeaderPattern = "(DWF V##.##)";

bool IsHeader(const std::string& bytes) {
    const std::string pattern = kHeaderPattern;
    if (bytes.size() != pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool matches = pattern[i] == '#' ? bytes[i] >= '0' && bytes[i] <= '9' : bytes[i] == pattern[i];
        if (!matches) return false;
    }
    return true;
}

void WriteHeader(const std::string& path, DWFJson::JsonWriter& writer) {
    std::string bytes(std::strlen(kHeaderPattern), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()) || !IsHeader(bytes))
        writer.Null();
    else
        writer.String(bytes);
}

// Releases the stream when reading ends, however it ends.
struct StreamReference {
    DWFUtil::FileIStream* stream;
    ~StreamReference() { stream->Release(); }
};

// "dwf:Resource" and "Resource" both have the local name "Resource".
std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const Node* Child(const Node& node, std::string_view name) {
    for (const Node* child = node.firstChild; child != nullptr; child = child->nextSibling)
        if (LocalName(child->name) == name) return child;
    return nullptr;
}

// The attributes of the element with these names, those that it has, in this order.
void WriteAttributes(const Node& node, std::initializer_list<const char*> names, DWFJson::JsonWriter& writer) {
    writer.StartObject();
    for (const char* name : names) {
        for (uint32_t i = 0; i < node.attributeCount; ++i) {
            const DWFUtil::XmlParser::Attribute& attribute = node.attributes[i];
            if (LocalName(attribute.name) != name) continue;
            writer.Key(name);
            writer.String(String::FromUtf8(attribute.value).UnescapeXml().NarrowView());
            break;
        }
    }
    writer.EndObject();
}

// The elements at parent/list/element, each as the object that write makes of it.
void WriteList(const Node& parent, const char* list, const char* element, DWFJson::JsonWriter& writer,
               void (*write)(const Node&, DWFJson::JsonWriter&)) {
    writer.StartArray();
    if (const Node* holder = Child(parent, list))
        for (const Node* node = holder->firstChild; node != nullptr; node = node->nextSibling)
            if (LocalName(node->name) == element) write(*node, writer);
    writer.EndArray();
}

void WriteProperty(const Node& node, DWFJson::JsonWriter& writer) {
    WriteAttributes(node, {"name", "value", "type"}, writer);
}

void WriteInterface(const Node& node, DWFJson::JsonWriter& writer) {
    WriteAttributes(node, {"objectId", "name", "href"}, writer);
}

void WriteResource(const Node& node, DWFJson::JsonWriter& writer) {
    WriteAttributes(node, {"role", "mime", "href"}, writer);
}

void WriteSection(const Node& node, DWFJson::JsonWriter& writer) {
    writer.StartObject();
    for (const char* name : {"name", "type", "title"}) {
        for (uint32_t i = 0; i < node.attributeCount; ++i) {
            if (LocalName(node.attributes[i].name) != name) continue;
            writer.Key(name);
            writer.String(String::FromUtf8(node.attributes[i].value).UnescapeXml().NarrowView());
            break;
        }
    }
    if (const Node* source = Child(node, "Source")) {
        writer.Key("source");
        WriteAttributes(*source, {"provider", "href", "objectId"}, writer);
    }
    writer.Key("resources");
    WriteList(node, "Toc", "Resource", writer, WriteResource);
    writer.EndObject();
}

}  // namespace

void WritePackageSummary(const std::string& path, DWFJson::JsonWriter& writer) {
    DWFReader::DwfReader reader(String::FromUtf8(path), String());
    const String manifestPath = reader.ExtractEntry(String(kManifestEntry));
    if (manifestPath.IsEmpty()) throw DwfResult::File_Not_In_DWF;

    DWFUtil::XmlParser parser(nullptr);
    const StreamReference file{DWFUtil::FileIStream::Create(manifestPath, DWFUtil::FileIStream::ReadExisting)};
    if (!file.stream->IsOpen()) throw DwfResult::FILE_OPEN_Error;
    const DwfResult::Enum result = parser.Parse(file.stream);
    if (result != DwfResult::Success) throw result;
    if (parser.Root() == nullptr) throw DwfResult::Invalid_XML_Content_Error;
    const Node& manifest = *parser.Root();

    writer.StartObject();
    writer.Key("header");
    WriteHeader(path, writer);
    writer.Key("properties");
    WriteList(manifest, "Properties", "Property", writer, WriteProperty);
    writer.Key("interfaces");
    WriteList(manifest, "Interfaces", "Interface", writer, WriteInterface);
    writer.Key("sections");
    WriteList(manifest, "Sections", "Section", writer, WriteSection);
    writer.EndObject();
}

}  // namespace DWFInspect
