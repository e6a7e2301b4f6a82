// EDM data as JSON: one object per element, its text attributes under their names, its
// children as arrays. Filling a package data object from such a document goes through the
// data objects' interfaces only.
#pragma once

#include "com_client.h"
#include "commands.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace PlintaryCli {

// Keeps the keys in document order, the order in which files are stored.
using Json = nlohmann::ordered_json;

// A document that does not have the shape of EDM data: the place is the path to the
// offending value, as in items[3].billOfMaterial[0].itemQuantity.
class BadData : public UsageError {
public:
    BadData(const std::string& place, const std::string& problem);
};

// An attachment whose "file" is to be stored in the package.
struct AttachedFile {
    ComRef<IEDMAttachment> attachment;
    std::string path;         // the file, relative paths taken from the document's directory
    bool hasResourceId;       // the document gave its universalResourceID
};

// Fills data from the document and answers the attachments that name a file, in document
// order. baseDirectory is the document's directory; empty for the working directory.
std::vector<AttachedFile> FillPackageData(const Json& document, IEDMPackageData& data,
                                          const std::string& baseDirectory);

}  // namespace PlintaryCli
