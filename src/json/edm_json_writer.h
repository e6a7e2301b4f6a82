// EDM data as JSON, in the shape EDMJsonReader takes: every element an object with each of
// its text attributes (in the order of the automation properties, read as they read), then
// its lists as arrays; a list kept by a single child appears exactly when the element has
// that child. The tree is written as it is walked, straight into the writer.
//
// With omitInitial, an attribute that holds its initial text (never set, or set to that
// text, as every attribute of a tree read from a package is) is left out; what is left is
// still read back to the same tree.
#pragma once

#include "edm/edm_model.h"
#include "json/json_writer.h"

namespace DWFJson {

// How a tree is written; the defaults write every attribute.
struct EDMJsonWriteOptions {
    bool omitInitial = false;
};

void WriteEDMJson(const DWFEDM::EDMElement& element, JsonWriter& writer,
                  const EDMJsonWriteOptions& options = EDMJsonWriteOptions());
// The members alone, into an object the caller has opened.
void WriteEDMJsonMembers(const DWFEDM::EDMElement& element, JsonWriter& writer,
                         const EDMJsonWriteOptions& options = EDMJsonWriteOptions());

}  // namespace DWFJson
