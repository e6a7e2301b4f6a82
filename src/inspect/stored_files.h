// The client files a package stores, as its EDM section's descriptor lists them, and the
// names read --extract gives them.
#pragma once

#include "inspect/xml_tree.h"

#include <string>
#include <vector>

namespace DWFInspect {

extern const char kEdmDescriptorEntry[];  // TavroEDM\descriptor.xml

// What StoredFiles reads of the descriptor: the tree to read it into.
extern const XmlShape kStoredFilesShape;

struct StoredFile {
    std::string entry;
    std::string title;
};

// The descriptor's resources with the role of a stored file that name an entry, in
// document order.
std::vector<StoredFile> StoredFiles(const XmlTree& descriptor);

// The name the file is extracted under: the last component of its title, else of its
// entry, else "file". Never empty, "." or "..", and never with a slash or a backslash, so
// that it names a file in the folder it is extracted into, whatever the package says.
std::string ExtractedName(const StoredFile& file);

}  // namespace DWFInspect
