// A flat table of one kind of element of an EDM tree, for spreadsheets: a header row, then
// one row per element in document order. An element that belongs to an item (a bill of
// material line, an approved manufacturer, an attachment or attribute below an item) has
// the item's itemID as its first column (empty for one that belongs to the package data);
// an attribute of a group has the group's label next; then every attribute of the
// element's class, named and ordered as in the JSON form, valued as a client reads them.
//
// CSV as RFC 4180 has it: UTF-8, CRLF after each row, a field quoted (its quotes doubled)
// when it holds a comma, a quote, CR or LF. TSV: LF after each row, a tab, line break or
// backslash in a field written as \t, \n, \r or \\.
//
// Rows are written as the tree is walked, through the sink's one buffer.
#pragma once

#include "edm/edm_model.h"
#include "json/json_writer.h"

#include <string_view>

namespace DWFInspect {

enum class TableOf : uint8_t { Items, Bom, Manufacturers, Attachments, Attributes };
enum class TableFormat : uint8_t { Csv, Tsv };

// "items", "bom", "manufacturers", "attachments", "attributes"; false for any other name.
bool TableOfName(std::string_view name, TableOf& of);

// Returns 0, or the errno of the first failed write.
int WriteTable(const DWFEDM::EDMPackageData& root, TableOf of, TableFormat format,
               DWFJson::JsonSink& sink);

}  // namespace DWFInspect
