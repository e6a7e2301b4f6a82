// The product structure's three tables, row by row into a RowSink:
//
//   tree        level,path,itemID,revisionID,description,quantity,extendedQuantity
//               the indented bill of material, one row per occurrence, depth first in
//               line order: level 0 is a root; path the itemIDs from the root joined by
//               "/" (each through PathPart); quantity the line's, empty for the root;
//               extendedQuantity the product of the quantities on the path, 1 for the
//               root, empty when one of them is unknown. A shared subassembly is
//               expanded wherever it occurs; rows are made as they are written.
//   flat        root,itemID,revisionID,description,totalQuantity
//               each item below a root once, in the order it first occurs in the tree,
//               with the sum of its extended quantities (empty when one is unknown).
//   where-used  itemID,revisionID,parentID,parentRevisionID,quantity[,roots]
//               one row per line naming the item, items in document order, each item's
//               parents in document order; roots the roots the item ends up in, labelled
//               and joined by "/".
//
// A root is written by its Label (through PathPart). Quantities are shown through
// QuantityText. flat and where-used cost time linear in items + lines per root walked;
// tree costs its rows. Walks throw StructureStop at a cycle, naming every item on it, and
// tree past maxRows rows.
#pragma once

#include "structure/product_structure.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace DWFStructure {

class RowSink {
public:
    virtual void Row(const std::string_view* fields, size_t count) = 0;

protected:
    ~RowSink() = default;
};

// Each table's header row: its columns as named above.
std::vector<std::string_view> TreeColumns();
std::vector<std::string_view> FlatColumns();
std::vector<std::string_view> WhereUsedColumns(bool roots);

constexpr uint64_t kDefaultMaxRows = 5000000;

struct TreeOptions {
    NodeIndex root = kNoNode;  // every root when none
    int64_t depth = -1;        // the deepest level written; -1 for no limit
    uint64_t maxRows = kDefaultMaxRows;
};
void WriteTreeRows(const ProductStructure& structure, const TreeOptions& options, RowSink& rows);

struct FlatOptions {
    NodeIndex root = kNoNode;
    bool leaves = false;  // only the items without lines of their own
};
void WriteFlatRows(const ProductStructure& structure, const FlatOptions& options, RowSink& rows);

struct WhereUsedOptions {
    NodeIndex item = kNoNode;  // every item when none
    bool roots = false;
};
void WriteWhereUsedRows(const ProductStructure& structure, const WhereUsedOptions& options,
                        RowSink& rows);

// A root's consolidated totals: each item below it once, in the order of first
// occurrence. Space is kept from one root to the next (only what a walk touched is
// cleared), so many roots cost what their walks cost.
struct Total {
    NodeIndex node;
    bool known;
    Decimal quantity;
};

class RootTotals {
public:
    explicit RootTotals(const ProductStructure& structure);
    // Throws StructureStop at a cycle below the root.
    void Of(NodeIndex root, std::vector<Total>& totals);

private:
    enum Colour : uint8_t { Unseen, OnPath, Done };
    void Order(NodeIndex root);
    void Spread(NodeIndex parent);

    const ProductStructure& structure_;
    std::vector<Colour> colour_;
    std::vector<Decimal> sums_;
    std::vector<bool> unknown_;
    std::vector<NodeIndex> firstSeen_;
    std::vector<NodeIndex> finished_;
    std::vector<NodeIndex> path_;
};

}  // namespace DWFStructure
