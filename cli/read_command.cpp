// plintary read: the EDM tree of a package as JSON in the shape that create takes, and on
// request the client files the package stores, copied out under their own names.
#include "command_line.h"
#include "edm_json.h"
#include "parsing_run.h"
#include "xml_document.h"

#include <filesystem>
#include <iostream>
#include <set>

namespace PlintaryCli {

namespace {

namespace fs = std::filesystem;

// The EDM section's descriptor lists the section's resources; the client files are those
// with this role.
const char* const kDescriptorEntry = "TavroEDM\\descriptor.xml";
const char* const kStoredFileRole = "Package File";

struct StoredFile {
    std::string entry;
    std::string title;
};

std::vector<StoredFile> StoredFiles(const ParsingRun& run) {
    const XmlDocument descriptor(run.EntryCopy(kDescriptorEntry));
    std::vector<StoredFile> files;
    const XmlNode* resources = Child(descriptor.Root(), "Resources");
    if (resources == nullptr) return files;
    for (const XmlNode* resource : Children(*resources, "Resource")) {
        const std::optional<std::string> entry = AttributeValue(*resource, "href");
        if (entry && AttributeValue(*resource, "role") == kStoredFileRole)
            files.push_back({*entry, AttributeValue(*resource, "title").value_or(std::string())});
    }
    return files;
}

std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

bool IsUsableName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// The last component of the title; of the entry name when the title gives no usable one.
std::string FileNameOf(const StoredFile& file) {
    for (const std::string& name : {LastComponent(file.title), LastComponent(file.entry)})
        if (IsUsableName(name)) return name;
    return "file";
}

// "name.ext", "name (2).ext", "name (3).ext", ...; a leading dot starts no extension.
std::string Numbered(const std::string& name, int number) {
    if (number == 1) return name;
    const size_t dot = name.find_last_of('.');
    const size_t stemLength = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stemLength) + " (" + std::to_string(number) + ")" + name.substr(stemLength);
}

std::string UnusedName(const std::string& name, std::set<std::string>& used) {
    for (int number = 1;; ++number) {
        const std::string candidate = Numbered(name, number);
        if (used.insert(candidate).second) return candidate;
    }
}

void CreateDirectory(const std::string& directory) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) throw std::runtime_error("cannot create " + directory + ": " + error.message());
}

struct ExtractedFile {
    std::string entry;
    std::string path;
};

std::vector<ExtractedFile> ExtractStoredFiles(const ParsingRun& run, const std::string& directory) {
    CreateDirectory(directory);
    std::set<std::string> used;
    std::vector<ExtractedFile> extracted;
    for (const StoredFile& file : StoredFiles(run)) {
        const std::string path = (fs::path(directory) / UnusedName(FileNameOf(file), used)).string();
        run.CopyEntry(file.entry, path);
        extracted.push_back({file.entry, path});
    }
    return extracted;
}

}  // namespace

int RunRead(const CommandLine& line) {
    const ParsingRun run(line.arguments[0]);
    IEDMPackageData& data = run.Data();
    std::vector<ExtractedFile> extracted;
    const bool extract = line.Has("extract");
    if (extract) extracted = ExtractStoredFiles(run, line.Value("extract"));

    DWFJson::JsonFileSink sink(stdout);
    DWFJson::JsonWriter writer(sink);
    writer.StartObject();
    WritePackageDataMembers(data, writer);
    if (extract) {
        writer.Key("extracted");
        writer.StartArray();
        for (const ExtractedFile& file : extracted) {
            writer.StartObject();
            writer.Key("entry");
            writer.String(file.entry);
            writer.Key("path");
            writer.String(file.path);
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
    FinishOutput(writer);
    return 0;
}

}  // namespace PlintaryCli
