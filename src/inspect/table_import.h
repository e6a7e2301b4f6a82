// Tables back into an EDM tree: the rows table_export writes, read into the tree they came
// from. A table has a header row naming its columns: the owner columns table_export
// writes (itemID, itemRevisionID, owner, groupLabel), then any of the element's
// attributes by XML name, in any order; a column of no such name is refused by name.
//
// The items table makes one item per row, in row order, and the package table fills the
// package data from its one row. Every other row names its owner: the item by itemID
// (and by itemRevisionID, where that column is given), or, with an empty itemID, the
// package data; then the owner column's path below it (table_owner.h). Consecutive
// attribute rows of one owner and groupLabel make one group. The tables are read owners
// first, whatever order they come in.
//
// A cell left empty keeps the attribute at its initial text; the empty text is written
// as a quoted "" in CSV and as \e in TSV (see delimited_text.h). A given cell is stored as
// the automation property stores what a client writes.
//
// Every fault of every table is collected, each as FILE:LINE: COLUMN: problem, before
// any tree is handed out.
#pragma once

#include "edm/edm_model.h"
#include "inspect/table_export.h"
#include "json/json_writer.h"
#include "util/ref_count.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace DWFInspect {

struct TableFile {
    TableOf of;
    std::string path;
};

struct TableReadOptions {
    bool formatGiven = false;  // else .tsv is TSV, any other name CSV
    TableFormat format = TableFormat::Csv;
    char delimiter = ',';  // for CSV
    // Cells kept exactly as written rather than stored as the automation properties store
    // them, for checking what the tables say.
    bool asWritten = false;
};

// Faults in the tables' content, one line each.
class TableContentFault : public std::runtime_error {
public:
    explicit TableContentFault(std::vector<std::string> faults);
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    std::vector<std::string> faults_;
};

// A table file that cannot be read: "cannot read PATH: reason".
class TableFileFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether rows of this kind can be read back (the structure's views cannot).
bool ReadableTable(TableOf of);

// The tree the tables make. Throws TableFileFault, then TableContentFault with every fault.
DWFUtil::ObjectRef<DWFEDM::EDMPackageData> ReadTables(const std::vector<TableFile>& tables,
                                                      const TableReadOptions& options);

// The tables' tree as the EDM JSON document a creation reads (as create --data takes it),
// its initial texts left out, for the faces that fill a run from JSON. Throws as ReadTables;
// returns 0 or the errno of the first failed write.
int WriteTablesDocument(const std::vector<TableFile>& tables, const TableReadOptions& options,
                        DWFJson::JsonSink& sink);

}  // namespace DWFInspect
