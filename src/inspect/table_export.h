// A flat table of one kind of element of an EDM tree, for spreadsheets: a header row, then
// one row per element in document order. Every row but those of items and of the package
// data names its owner: the owning item's itemID first (empty for the package data), its
// revisionID next as itemRevisionID where itemIDs repeat; for an attachment, an attribute
// and an alternate identifier the owner column, the path below the item (table_owner.h);
// for an attribute its group's label. Then every attribute of the element's class, named
// and ordered as in the JSON form, valued as a client reads them. The kinds package (the
// package data's own attributes, one row) and alternates (the alternate identifiers of
// items and manufacturers) complete the tree, so that the tables hold all of it.
// An attribute that holds its initial text is an empty cell unless options.initial asks for
// the text; the empty text itself is a quoted "" in CSV and \e in TSV, so that the table
// reads back (table_import.h) to the same tree.
//
// CSV as RFC 4180 has it: UTF-8, CRLF after each row, a field quoted (its quotes doubled)
// when it holds a comma, a quote, CR or LF. TSV: LF after each row, a tab, line break or
// backslash in a field written as \t, \n, \r or \\.
//
// Rows are written as the tree is walked, through the sink's one buffer.
//
// Three more kinds are the product structure's tables (structure/structure_tables.h):
// tree (the indented bill of material), flat (the consolidated totals per root) and
// where-used (each item's direct parents), with the columns given there.
#pragma once

#include "edm/edm_model.h"
#include "json/json_writer.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace DWFInspect {

enum class TableOf : uint8_t {
    Items,
    Bom,
    Manufacturers,
    Attachments,
    Attributes,
    Tree,
    Flat,
    WhereUsed,
    Package,
    Alternates
};
enum class TableFormat : uint8_t { Csv, Tsv };

// "items", "bom", "manufacturers", "attachments", "attributes", "tree", "flat",
// "where-used", "package", "alternates"; false for any other name.
bool TableOfName(std::string_view name, TableOf& of);
// The names TableOfName takes, in that order, each after a space: " items bom ...".
std::string TableOfNames();

// What a structure table takes beyond its kind, each named as the command line's option
// (ITEM is an itemID, or ITEMID@REVISION where the package holds the ID in several
// revisions):
struct TableOptions {
    std::string root;      // root: the one root of tree or flat; empty for every root
    std::string item;      // item: the one item of where-used; empty for every item
    bool leaves = false;   // leaves: flat lists only the items without lines of their own
    bool roots = false;    // roots: where-used adds the roots each item ends up in
    int64_t depth = -1;    // depth: the deepest level tree writes; -1 for every level
    uint64_t maxRows = 0;  // max-rows: tree's most rows; 0 for the default (5,000,000)
    bool initial = false;  // initial: element tables write initial texts rather than leave them
};

// An option that does not apply to the kind, or an ITEM that names no item: what is
// wrong, in one line ("--leaves applies only to --of flat"). Nothing has been written.
class TableOptionsFault : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws TableOptionsFault for an option that does not apply to the kind.
void CheckTableOptions(TableOf of, const TableOptions& options);

// Returns 0, or the errno of the first failed write. Throws TableOptionsFault, and for a
// structure table DWFStructure::StructureStop when a walk meets a cycle or tree passes
// its most rows (the rows before it written out).
int WriteTable(const DWFEDM::EDMPackageData& root, TableOf of, TableFormat format,
               const TableOptions& options, DWFJson::JsonSink& sink);
// With the default options.
int WriteTable(const DWFEDM::EDMPackageData& root, TableOf of, TableFormat format,
               DWFJson::JsonSink& sink);

}  // namespace DWFInspect
