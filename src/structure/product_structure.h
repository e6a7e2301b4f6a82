// The product structure that an EDM tree's bills of material make: the items are its
// nodes, and a line of item P that names item C is an edge P -> C carrying the line's
// itemQuantity.
//
// A line names the items of its billOfMaterialItemID. Where the package holds that itemID
// in more than one revision, the line's revisionID (when it gives one) picks among them;
// a line that gives none then picks nothing. Where all items of the ID share one
// revision, the line names the first of them whatever revision it gives (and a fault
// tells when that is not the one it asks for).
//
// The roots are the items whose isTopLevel says yes ("Yes", "Y", "True" or "1" in any
// letter case); when none says so, the items that are no edge's child.
//
// Building costs time linear in items + lines; the structure keeps views into the tree,
// which must outlive it.
#pragma once

#include "edm/edm_model.h"
#include "structure/decimal.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DWFStructure {

using NodeIndex = uint32_t;
constexpr NodeIndex kNoNode = UINT32_MAX;

struct Edge {
    NodeIndex child;
    uint32_t line;              // the line's position in its item's bill of material
    std::string_view quantity;  // the line's itemQuantity as written
};

struct Node {
    const DWFEDM::EDMElement* item;
    std::string_view itemID;
    std::string_view revisionID;
    uint32_t firstEdge;  // this node's edges are edges[firstEdge, next node's firstEdge)
    uint32_t lineCount;  // lines of its own, whether they name an item or not
};

// Quantities longer than this are taken for no number: a product of such factors along a
// deep path would cost time out of proportion to the input.
constexpr size_t kMaxQuantityLength = 64;

// The line's quantity when it is a number.
bool QuantityOf(std::string_view text, Decimal& quantity);
// A quantity as shown: the number without needless digits, or the text as written.
std::string QuantityText(std::string_view text);

// What the structure finds wrong. The place is an item (its position in the package's
// list of items) and, for a line's fault, the line's position in its bill of material;
// attribute is the declaration index, in the item's or the line's class, of the value at
// fault.
struct Fault {
    bool error;  // else a warning
    uint32_t item;
    int64_t line;  // -1 for a fault of the item itself
    uint32_t attribute;
    std::string message;
};

// A walk stopped: at a cycle, past a row limit. what() says which.
class StructureStop : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An ITEM given by a caller (ITEMID or ITEMID@REVISION) that names no one item.
class ItemNotFound : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ProductStructure {
public:
    explicit ProductStructure(const DWFEDM::EDMPackageData& root);

    size_t NodeCount() const { return nodes_.size(); }
    const Node& NodeAt(NodeIndex node) const { return nodes_[node]; }
    const Edge* EdgesBegin(NodeIndex node) const { return edges_.data() + nodes_[node].firstEdge; }
    const Edge* EdgesEnd(NodeIndex node) const { return edges_.data() + EdgeEnd(node); }
    const std::vector<NodeIndex>& Roots() const { return roots_; }
    std::string_view Description(NodeIndex node) const;

    // The node that ITEM names: an itemID, or ITEMID@REVISION where the ID has several
    // revisions. Throws ItemNotFound saying why none is named.
    NodeIndex Find(std::string_view item) const;

    // The itemID, followed by @REVISION where the package holds that ID in several
    // revisions.
    std::string Label(NodeIndex node) const;

    // Every fault, in the order: the items (a repeated itemID and revision), the lines in
    // document order (naming no item, no revision of the item, an ambiguous name, a
    // quantity that is no number or negative), then each cycle once, at the line that
    // closes it.
    std::vector<Fault> Faults() const;

private:
    struct Problem {
        enum Kind : uint8_t { NoItem, NoRevision, NoRevisionGiven, ItemUnset } kind;
        uint32_t item;
        uint32_t line;
    };

    uint32_t EdgeEnd(NodeIndex node) const;
    void IndexItems(const DWFEDM::EDMPackageData& root);
    void ResolveLines();
    NodeIndex Resolve(const DWFEDM::EDMElement& line, uint32_t item, uint32_t position);
    // The first node of the itemID in that revision, for an itemID held more than once.
    NodeIndex OfRevision(std::string_view itemID, std::string_view revision) const;
    void FindRoots();
    bool HasSeveralRevisions(NodeIndex node) const {
        return mixed_[first_.at(nodes_[node].itemID)];
    }
    void AddLineFaults(std::vector<Fault>& faults) const;
    Fault LineFault(const Problem& problem, const DWFEDM::EDMElement& line) const;
    void AddQuantityFault(const DWFEDM::EDMElement& line, uint32_t item, uint32_t position,
                          std::vector<Fault>& faults) const;
    void AddCycleFaults(std::vector<Fault>& faults) const;
    std::string RevisionsOf(std::string_view itemID) const;

    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    std::vector<NodeIndex> roots_;
    struct IdRevision {
        std::string_view id;
        std::string_view revision;
        bool operator==(const IdRevision& other) const {
            return id == other.id && revision == other.revision;
        }
    };
    struct IdRevisionHash {
        size_t operator()(const IdRevision& key) const;
    };

    std::unordered_map<std::string_view, NodeIndex> first_;  // the first node of each itemID
    std::vector<NodeIndex> nextOfId_;                        // the next node of the same ID
    // The first node of each itemID and revision, for the itemIDs held more than once.
    std::unordered_map<IdRevision, NodeIndex, IdRevisionHash> shared_;
    std::vector<bool> mixed_;         // by a first node: its ID comes in several revisions
    std::vector<NodeIndex> repeats_;  // nodes whose itemID and revision an earlier one has
    std::vector<Problem> problems_;
};

// The escaped form of an itemID in a path: "%" as "%25", "/" as "%2F".
std::string PathPart(std::string_view itemID);

}  // namespace DWFStructure
