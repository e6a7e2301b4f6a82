// One package's element rows, made from its tree on the worker that read it, so that the
// writer only binds and runs them: in document order, each row's values in the order of
// its table's insert statement after the package's id, which the writer binds first (the
// catalogue numbers the package only as it writes it). The texts are views into the tree,
// which must outlive the rows.
#pragma once

#include "catalog/database.h"
#include "inspect/tree_source.h"

#include <cstddef>
#include <vector>

namespace DWFCatalog {

class PackageRows {
public:
    struct Row {
        size_t table;  // in ElementTables()
        size_t first;  // its values are Values()[first, first + count)
        size_t count;
    };

    explicit PackageRows(const DWFInspect::TreeSource& tree);

    const DWFInspect::TreeSource& Tree() const { return tree_; }
    const std::vector<Row>& Rows() const { return rows_; }
    const Parameters& Values() const { return values_; }

private:
    class Maker;

    const DWFInspect::TreeSource& tree_;
    std::vector<Row> rows_;
    Parameters values_;
};

}  // namespace DWFCatalog
