// What a package's manifest says about it (its properties, interfaces and sections with
// their resources) and its header, as one JSON object: the answer of `plintary info` and
// of the C entry's plintary_info. Only manifest.xml is read, through the package layer
// itself, so the summary costs the same whatever the size of the EDM data and is made for
// packages that another product wrote, too.
#pragma once

#include "json/json_writer.h"

#include <string>

namespace DWFInspect {

// Writes the summary of the package at path (UTF-8) as one value:
//   {"header": "(DWF V06.00)" or null when the file does not begin with a package header,
//    "properties": [{"name", "value", "type"}...], "interfaces": [{"objectId", "name",
//    "href"}...], "sections": [{"name", "type", "title", "source": {"provider", "href",
//    "objectId"}, "resources": [{"role", "mime", "href"}...]}...]}
// each object with those of its attributes that the manifest gives. Throws the package
// reader's failure when the file cannot be opened as a package, File_Not_In_DWF without a
// manifest, and the manifest's failure when it cannot be read.
void WritePackageSummary(const std::string& path, DWFJson::JsonWriter& writer);

}  // namespace DWFInspect
