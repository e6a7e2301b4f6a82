// The JSON Schema of the EDM tree's JSON form, expanded from the description of the tree
// (edm/edm_description.h): one definition per element class that has attributes, each
// attribute a string under its XML name, each child key an array, an attachment's "file"
// beside its attributes, and no other key. The build writes it with tools/make_edm_schema
// and installs it as share/plintary/edm.schema.json.
#pragma once

#include <string>

namespace DWFJson {

// The schema's identifier, its "$id".
extern const char kEDMJsonSchemaId[];

// The schema as JSON text (draft 2020-12), ending with a line break.
std::string EDMJsonSchema();

}  // namespace DWFJson
