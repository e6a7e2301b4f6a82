// plintary info: what a package's manifest says about it (its properties, interfaces and
// sections with their resources) and the package header. Reads manifest.xml alone, so it
// costs the same whatever the size of the EDM data, and works on packages that another
// product wrote, too.
#include "command_line.h"
#include "edm_json.h"
#include "output_file.h"
#include "package_file.h"
#include "package_input.h"
#include "xml_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace PlintaryCli {

namespace {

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

Json HeaderJson(const std::string& package) {
    std::string bytes(std::strlen(kHeaderPattern), '\0');
    std::ifstream in(package, std::ios::binary);
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()) || !IsHeader(bytes)) return nullptr;
    return bytes;
}

// The attributes of the element with these names, those that it has, in this order.
Json AttributesJson(const XmlNode& node, std::initializer_list<const char*> names) {
    Json object = Json::object();
    for (const char* name : names)
        if (const std::optional<std::string> value = AttributeValue(node, name)) object[name] = *value;
    return object;
}

// The elements at parent/list/element, each as the object that describe makes of it.
Json ListJson(const XmlNode& parent, const char* list, const char* element, Json (*describe)(const XmlNode&)) {
    Json array = Json::array();
    if (const XmlNode* holder = Child(parent, list))
        for (const XmlNode* node : Children(*holder, element)) array.push_back(describe(*node));
    return array;
}

Json PropertyJson(const XmlNode& node) { return AttributesJson(node, {"name", "value", "type"}); }

Json InterfaceJson(const XmlNode& node) { return AttributesJson(node, {"objectId", "name", "href"}); }

Json ResourceJson(const XmlNode& node) { return AttributesJson(node, {"role", "mime", "href"}); }

Json SectionJson(const XmlNode& node) {
    Json section = AttributesJson(node, {"name", "type", "title"});
    if (const XmlNode* source = Child(node, "Source"))
        section["source"] = AttributesJson(*source, {"provider", "href", "objectId"});
    section["resources"] = ListJson(node, "Toc", "Resource", ResourceJson);
    return section;
}

Json InfoJson(const std::string& package, const XmlNode& manifest) {
    return {{"header", HeaderJson(package)},
            {"properties", ListJson(manifest, "Properties", "Property", PropertyJson)},
            {"interfaces", ListJson(manifest, "Interfaces", "Interface", InterfaceJson)},
            {"sections", ListJson(manifest, "Sections", "Section", SectionJson)}};
}

}  // namespace

int RunInfo(const CommandLine& line) {
    const std::string package = PackagePath(line.arguments[0]);
    PackageFile file(package);
    const XmlDocument manifest(file.EntryCopy(kManifestEntry));
    const std::string text = InfoJson(package, manifest.Root()).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw OutputError("standard output", errno);
    return 0;
}

}  // namespace PlintaryCli
