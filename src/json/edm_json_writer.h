// EDM data as JSON, in the shape EDMJsonReader takes: every element an object with each of
// its text attributes (in the order of the automation properties, read as they read), then
// its lists as arrays; a list kept by a single child appears exactly when the element has
// that child. The tree is written as it is walked, straight into the writer.
#pragma once

#include "edm/edm_model.h"
#include "json/json_writer.h"

namespace DWFJson {

void WriteEDMJson(const DWFEDM::EDMElement& element, JsonWriter& writer);
// The members alone, into an object the caller has opened.
void WriteEDMJsonMembers(const DWFEDM::EDMElement& element, JsonWriter& writer);

}  // namespace DWFJson
