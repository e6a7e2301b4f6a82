// The change of two revisions' consolidated totals: for each root, how many of each item
// one of it takes before and after, as an engineering change order states it.
//
// Roots are matched by itemID, and so are the items below a root; equal itemIDs pair in
// the order of first occurrence. An item's total is unknown ("?") when a quantity on one
// of its paths is no number. Text, one line per change:
//   ~ C: 7 -> 9 per A
//   + D: 2 per A
//   - E: 1 per A
//   + root F            (a root only after; its items follow as added)
// JSON: an array of {"change": "added"|"removed"|"changed", "root", "itemID", "old",
// "new"} (a total null when unknown; "old" absent when added, "new" when removed; no
// "itemID" for a root added or removed).
//
// Throws StructureStop at a cycle below a root.
#pragma once

#include "json/json_writer.h"
#include "structure/product_structure.h"

#include <string>

namespace DWFStructure {

struct TotalChange {
    enum Kind : uint8_t { Added, Removed, Changed } kind;
    std::string root;  // its itemID
    std::string item;  // its itemID; empty for the root itself
    bool hadBefore, hadAfter;
    std::string before, after;  // "?" when unknown
};

class TotalChangeSink {
public:
    virtual void Report(const TotalChange& change) = 0;

protected:
    ~TotalChangeSink() = default;
};

// True when the totals differ.
bool DiffTotals(const ProductStructure& before, const ProductStructure& after,
                TotalChangeSink& sink);

class TotalChangeText final : public TotalChangeSink {
public:
    explicit TotalChangeText(DWFJson::JsonSink& out) : out_(out) {}
    void Report(const TotalChange& change) override;
    // 0, or the errno of the first failed write.
    int Error() const { return error_; }

private:
    DWFJson::JsonSink& out_;
    int error_ = 0;
};

// The caller opens and closes the array.
class TotalChangeJson final : public TotalChangeSink {
public:
    explicit TotalChangeJson(DWFJson::JsonWriter& writer) : writer_(writer) {}
    void Report(const TotalChange& change) override;

private:
    DWFJson::JsonWriter& writer_;
};

}  // namespace DWFStructure
