// The differences between two EDM trees, as an engineering change order lists them.
//
// The elements of a list are matched by their key: items by itemID, bill-of-material
// lines by billOfMaterialItemID (within their item), approved manufacturers by
// manufacturerPartID and manufacturedBy, alternate identifiers by their number,
// attachments by fileName, attribute groups by groupLabel and their attributes by name.
// Elements of equal keys are paired in list order; where an element stands in its list
// plays no part. A matched pair differs in its attributes (compared as stored) and, for
// attachments whose bytes both sides know, in the size and CRC-32 of those bytes, which
// then stand in for universalResourceID (an entry name, new in every package). A single
// child that holds a list (Items, BillOfMaterial, ...) is compared as its list, an absent
// one as an empty list.
//
// Time is linear in the size of the trees; memory beyond them is one hash table for the
// list being matched and the changes of one top-level element at a time.
#pragma once

#include "edm/edm_model.h"
#include "inspect/tree_source.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DWFInspect {

struct AttributeChange {
    uint32_t attribute;       // declaration index
    std::string_view before;  // as stored
    std::string_view after;
};

struct ElementChange;

// The changes among the elements of one list, in the order: removed (in the first tree's
// order), then changed and added (in the second tree's order).
struct ListChange {
    const DWFEDM::EDMChildInfo* list;  // the parent's entry that gives the list its key
    std::vector<ElementChange> elements;
};

struct ElementChange {
    enum Kind : uint8_t { Added, Removed, Changed };
    Kind kind;
    const DWFEDM::EDMElement* before;  // null when added
    const DWFEDM::EDMElement* after;   // null when removed
    uint32_t occurrence;               // 1-based, among the elements of its list with its key
    std::vector<AttributeChange> attributes;
    bool contentChanged = false;
    Content beforeContent;
    Content afterContent;
    std::vector<ListChange> lists;

    // The element as it stands: the second tree's, or the first's when removed.
    const DWFEDM::EDMElement& Element() const { return after != nullptr ? *after : *before; }
};

// Told of each change as it is found. The package data's own attribute changes come
// first, with list null; then each change of an element in one of its lists, with that
// list's entry.
class DiffSink {
public:
    virtual void Report(const DWFEDM::EDMChildInfo* list, const ElementChange& change) = 0;

protected:
    ~DiffSink() = default;
};

// Compares the trees; true when they differ.
bool DiffTrees(const TreeSource& before, const TreeSource& after, DiffSink& sink);

// How an element is named in a change: its key's values (and the count a bill-of-material
// line has when it is added or removed); empty for a class without key.
struct ElementKey {
    const char* word;  // "item", "line", ...: what the element is called on its own
    std::vector<std::pair<const DWFEDM::EDMAttributeInfo*, std::string_view>> values;
    const DWFEDM::EDMAttributeInfo* quantity;  // null for a class without one
};
ElementKey KeyOf(const DWFEDM::EDMElement& element);

}  // namespace DWFInspect
