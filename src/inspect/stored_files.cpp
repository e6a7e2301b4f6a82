/*
 * Finds the client files among the resources of a package's descriptor and derives a plain file
 * name for each. A resource counts only if it has an href and the stored-file role; its title may
 * be missing and is then empty, which makes the naming fall back on the entry.
 */
#include "inspect/stored_files.h"

namespace DWFInspect {

namespace {

const char kStoredFileRole[] = "Package File";

std::string LastComponent(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept. "a\b/c.prt" gives "c.prt", and "a/" gives the empty text.
    return path.substr(path.find_last_of("/\\") + 1);
}

bool IsUsableName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

const char kEdmDescriptorEntry[] = "TavroEDM\\descriptor.xml";
const XmlShape kStoredFilesShape = {{"Resources/Resource", {"href", "role", "title"}}};

std::vector<StoredFile> StoredFiles(const XmlTree& descriptor) {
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

std::string ExtractedName(const StoredFile& file) {
    for (const std::string& name : {LastComponent(file.title), LastComponent(file.entry)})
        if (IsUsableName(name)) return name;
    return "file";
}

}  // namespace DWFInspect
