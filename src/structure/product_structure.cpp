/*
 * Builds a graph of items and bill of material lines from a package tree, finds its roots and
 * lists what is wrong with it. The constructor indexes the items by itemID and revision, then
 * resolves the lines to child nodes, then picks the roots; each step reads what the one before it
 * stored. Lines that do not resolve as asked are noted as problems during building, and Faults
 * later turns these into messages, together with repeated items, bad quantities and cycles.
 */
#include "structure/product_structure.h"

namespace DWFStructure {

using DWFEDM::EDMBillOfMaterialItem;
using DWFEDM::EDMElement;
using DWFEDM::EDMItem;

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The whole text must match one of the words: YES and True count, a word with a space beside it
// does not.
bool SaysYes(std::string_view text) {
    for (const std::string_view yes : {"yes", "y", "true", "1"}) {
        if (text.size() != yes.size()) continue;
        bool equal = true;
        for (size_t i = 0; i < text.size() && equal; ++i) equal = Lower(text[i]) == yes[i];
        if (equal) return true;
    }
    return false;
}

// A value holds something when it is neither its initial text nor empty. (A package's
// document carries every attribute, so an initial text read from it counts as set.)
bool IsInitial(const EDMElement& element, uint32_t attribute) {
    return element.Value(attribute) == element.Info().attributes[attribute].initialValue;
}

bool Given(const EDMElement& element, uint32_t attribute) {
    return !IsInitial(element, attribute) && !element.Value(attribute).empty();
}

const EDMElement* ItemsOf(const DWFEDM::EDMPackageData& root) {
    return root.SingleAt(DWFEDM::EDMPackageData::ItemsSlot);
}

const EDMElement* BillOfMaterialOf(const EDMElement& item) {
    return item.SingleAt(EDMItem::BillOfMaterialSlot);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// The length is tested first, so an overlong text is never parsed. On false, quantity is left as
// it was.
bool QuantityOf(std::string_view text, Decimal& quantity) {
    return text.size() <= kMaxQuantityLength && Decimal::Parse(text, quantity);
}

std::string QuantityText(std::string_view text) {
    Decimal quantity;
    return QuantityOf(text, quantity) ? quantity.Text() : std::string(text);
}

std::string PathPart(std::string_view itemID) {
    std::string part;
    part.reserve(itemID.size());
    for (const char c : itemID) {
        // The percent sign is escaped as well, so that different itemIDs keep different parts: a/b
        // becomes a%2Fb, and an itemID that already reads a%2Fb becomes a%252Fb.
        if (c == '%') part += "%25";
        else if (c == '/') part += "%2F";
        else part += c;
    }
    return part;
}

ProductStructure::ProductStructure(const DWFEDM::EDMPackageData& root) {
    IndexItems(root);
    ResolveLines();
    FindRoots();
}

// The edges lie in one list in node order, so a node's end is the next node's start, and the last
// node ends with the list. This holds once ResolveLines has set firstEdge for every node.
uint32_t ProductStructure::EdgeEnd(NodeIndex node) const {
    return node + 1 < nodes_.size() ? nodes_[node + 1].firstEdge
                                    : static_cast<uint32_t>(edges_.size());
}

std::string_view ProductStructure::Description(NodeIndex node) const {
    return nodes_[node].item->Value(EDMItem::description);
}

size_t ProductStructure::IdRevisionHash::operator()(const IdRevision& key) const {
    const std::hash<std::string_view> hash;
    return hash(key.id) * 31 + hash(key.revision);
}

void ProductStructure::IndexItems(const DWFEDM::EDMPackageData& root) {
    const EDMElement* items = ItemsOf(root);
    const uint32_t count = items != nullptr ? items->ListCount() : 0;
    nodes_.reserve(count);
    nextOfId_.assign(count, kNoNode);
    mixed_.assign(count, false);
    // The last node of each chain, so that appending takes constant time and indexing stays linear
    // even when many items share an itemID.
    std::vector<NodeIndex> lastOfId(count, kNoNode);  // by a first node
    first_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const EDMElement& item = *items->ListAt(i);
        const EDMElement* bom = BillOfMaterialOf(item);
        // firstEdge is a placeholder until ResolveLines. A missing bill of material counts as zero
        // lines, which is why later loops over lineCount use the bill without a null test.
        nodes_.push_back({&item, item.Value(EDMItem::itemID), item.Value(EDMItem::revisionID), 0,
                          bom != nullptr ? bom->ListCount() : 0});
        const auto placed = first_.emplace(nodes_[i].itemID, i);
        if (placed.second) {
            lastOfId[i] = i;
            continue;
        }
        const NodeIndex first = placed.first->second;
        // The chain still ends at its first node, so this is the second item of the itemID, and
        // the first one enters shared_ now. Take A in revisions 1, 2, 1 at nodes 0, 1, 2: shared_
        // maps A/1 to 0 and A/2 to 1, mixed_[0] becomes true, node 2 goes to repeats_, and the
        // chain runs 0, 1, 2.
        if (lastOfId[first] == first)
            shared_.emplace(IdRevision{nodes_[first].itemID, nodes_[first].revisionID}, first);
        if (!shared_.emplace(IdRevision{nodes_[i].itemID, nodes_[i].revisionID}, i).second)
            repeats_.push_back(i);
        else mixed_[first] = true;
        nextOfId_[lastOfId[first]] = i;
        lastOfId[first] = i;
    }
}

// An itemID held once has no entry in shared_ and gives kNoNode here, so callers look at mixed_
// first.
NodeIndex ProductStructure::OfRevision(std::string_view itemID, std::string_view revision) const {
    const auto found = shared_.find(IdRevision{itemID, revision});
    return found != shared_.end() ? found->second : kNoNode;
}

void ProductStructure::ResolveLines() {
    for (NodeIndex n = 0; n < nodes_.size(); ++n) {
        nodes_[n].firstEdge = static_cast<uint32_t>(edges_.size());
        const EDMElement* bom = BillOfMaterialOf(*nodes_[n].item);
        for (uint32_t l = 0; l < nodes_[n].lineCount; ++l) {
            const EDMElement& line = *bom->ListAt(l);
            const NodeIndex child = Resolve(line, n, l);
            // Unresolved lines make no edge, so an edge's place in the node's range can differ
            // from its line's position; hence the edge stores l.
            if (child != kNoNode)
                edges_.push_back({child, l, line.Value(EDMBillOfMaterialItem::itemQuantity)});
        }
    }
}

// Notes at most one problem per line, and lines are resolved in document order; AddLineFaults
// depends on that order.
NodeIndex ProductStructure::Resolve(const EDMElement& line, uint32_t item, uint32_t position) {
    if (!Given(line, EDMBillOfMaterialItem::billOfMaterialItemID)) {
        problems_.push_back({Problem::ItemUnset, item, position});
        return kNoNode;
    }
    const auto first = first_.find(line.Value(EDMBillOfMaterialItem::billOfMaterialItemID));
    if (first == first_.end()) {
        problems_.push_back({Problem::NoItem, item, position});
        return kNoNode;
    }
    const bool revisionGiven = Given(line, EDMBillOfMaterialItem::revisionID);
    const std::string_view revision = line.Value(EDMBillOfMaterialItem::revisionID);
    // With A held in revision 1 alone, a line asking for A in revision 2 gives both an edge to A
    // and a NoRevision problem.
    if (!mixed_[first->second]) {
        if (revisionGiven && nodes_[first->second].revisionID != revision)
            problems_.push_back({Problem::NoRevision, item, position});
        return first->second;
    }
    if (!revisionGiven) {
        problems_.push_back({Problem::NoRevisionGiven, item, position});
        return kNoNode;
    }
    const NodeIndex node = OfRevision(first->first, revision);
    if (node == kNoNode) problems_.push_back({Problem::NoRevision, item, position});
    return node;
}

void ProductStructure::FindRoots() {
    for (NodeIndex n = 0; n < nodes_.size(); ++n)
        if (SaysYes(nodes_[n].item->Value(EDMItem::isTopLevel))) roots_.push_back(n);
    // One explicit root switches off the fallback below. In the fallback, items on a cycle are
    // children and so no roots: A -> B -> A alone leaves roots_ empty.
    if (!roots_.empty()) return;
    std::vector<bool> isChild(nodes_.size(), false);
    for (const Edge& edge : edges_) isChild[edge.child] = true;
    for (NodeIndex n = 0; n < nodes_.size(); ++n)
        if (!isChild[n]) roots_.push_back(n);
}

NodeIndex ProductStructure::Find(std::string_view item) const {
    std::string_view id = item;
    std::string_view revision;
    bool withRevision = false;
    // The whole text is tried as an itemID before it is split. For a@b@2 the tries are a@b@2, then
    // a, then a@b with revision 2.
    auto found = first_.find(id);
    // An itemID may hold "@" itself: the first split that leaves an itemID is taken.
    for (size_t at = item.find('@'); found == first_.end() && at != std::string_view::npos;
         at = item.find('@', at + 1)) {
        id = item.substr(0, at);
        revision = item.substr(at + 1);
        withRevision = true;
        found = first_.find(id);
    }
    if (found == first_.end()) id = item;
    if (found == first_.end())
        throw ItemNotFound(std::string(item) + " names no item of the package");
    if (!withRevision) {
        if (mixed_[found->second])
            throw ItemNotFound(std::string(id) + " comes in revisions " + RevisionsOf(id) +
                               ": name one as " + std::string(id) + "@REVISION");
        return found->second;
    }
    // An ID in a single revision goes straight to its first node, since shared_ may lack it; the
    // next line compares the revision in either case.
    const NodeIndex node = mixed_[found->second] ? OfRevision(id, revision) : found->second;
    if (node != kNoNode && nodes_[node].revisionID == revision) return node;
    throw ItemNotFound(std::string(id) + " has no revision " + std::string(revision) +
                       " (its revisions: " + RevisionsOf(id) + ")");
}

// The first few, so that a message costs the same however many revisions there are.
std::string ProductStructure::RevisionsOf(std::string_view itemID) const {
    constexpr size_t kListed = 8;
    std::string revisions;
    size_t listed = 0;
    // first_.at throws for an unknown itemID, so callers must pass one that first_ holds. The
    // chain runs by item, so a repeated revision is listed again.
    for (NodeIndex node = first_.at(itemID); node != kNoNode; node = nextOfId_[node]) {
        if (!revisions.empty()) revisions += ", ";
        if (listed++ == kListed) return revisions + "...";
        revisions += nodes_[node].revisionID;
    }
    return revisions;
}

std::string ProductStructure::Label(NodeIndex node) const {
    std::string label(nodes_[node].itemID);
    if (HasSeveralRevisions(node)) label += "@" + std::string(nodes_[node].revisionID);
    return label;
}

std::vector<Fault> ProductStructure::Faults() const {
    std::vector<Fault> faults;
    // Resolve gives the first node of an itemID and revision, so a repeat is never the child of an
    // edge.
    for (const NodeIndex node : repeats_) {
        faults.push_back({true, node, -1, EDMItem::itemID,
                          "itemID " + Quoted(nodes_[node].itemID) + " with revisionID " +
                              Quoted(nodes_[node].revisionID) +
                              " is also that of an earlier item; lines cannot tell them apart"});
    }
    AddLineFaults(faults);
    AddCycleFaults(faults);
    return faults;
}

void ProductStructure::AddLineFaults(std::vector<Fault>& faults) const {
    // Problems are in document order, as the lines are walked here.
    size_t problem = 0;
    // Walks the lines in the same order as ResolveLines, so one index moving forward matches
    // problems to lines without a search.
    for (NodeIndex n = 0; n < nodes_.size(); ++n) {
        const EDMElement* bom = BillOfMaterialOf(*nodes_[n].item);
        for (uint32_t l = 0; l < nodes_[n].lineCount; ++l) {
            const EDMElement& line = *bom->ListAt(l);
            for (; problem < problems_.size() && problems_[problem].item == n &&
                   problems_[problem].line == l;
                 ++problem)
                faults.push_back(LineFault(problems_[problem], line));
            AddQuantityFault(line, n, l, faults);
        }
    }
}

Fault ProductStructure::LineFault(const Problem& problem, const EDMElement& line) const {
    const std::string_view id = line.Value(EDMBillOfMaterialItem::billOfMaterialItemID);
    const std::string_view revision = line.Value(EDMBillOfMaterialItem::revisionID);
    Fault fault{false, problem.item, problem.line, EDMBillOfMaterialItem::billOfMaterialItemID,
                std::string()};
    switch (problem.kind) {
        case Problem::ItemUnset: fault.message = "the line names no item"; break;
        case Problem::NoItem: fault.message = Quoted(id) + " names no item of the package"; break;
        case Problem::NoRevision:
            fault.attribute = EDMBillOfMaterialItem::revisionID;
            fault.message = "no item " + Quoted(id) + " has revisionID " + Quoted(revision) +
                            " (revisions: " + RevisionsOf(id) + ")";
            break;
        case Problem::NoRevisionGiven:
            fault.attribute = EDMBillOfMaterialItem::revisionID;
            fault.message = Quoted(id) + " comes in revisions " + RevisionsOf(id) +
                            " and the line gives none; it names neither";
            break;
    }
    return fault;
}

void ProductStructure::AddQuantityFault(const EDMElement& line, uint32_t item, uint32_t position,
                                        std::vector<Fault>& faults) const {
    const std::string_view text = line.Value(EDMBillOfMaterialItem::itemQuantity);
    bool negative = false;
    // The same limit as in QuantityOf, so both agree on what is a number. Zero passes without a
    // fault.
    const bool number = text.size() <= kMaxQuantityLength && Decimal::Check(text, negative);
    if (number && !negative) return;
    std::string message = Quoted(text) + " is a negative quantity";
    if (!number)
        message = IsInitial(line, EDMBillOfMaterialItem::itemQuantity)
                      ? "the line gives no quantity"
                      : Quoted(text) + " is no number; the quantity is unknown";
    faults.push_back({false, item, position, EDMBillOfMaterialItem::itemQuantity, message});
}

// A depth-first walk over every node, without recursion: an edge to a node that is still
// on the walk's path closes a cycle.
void ProductStructure::AddCycleFaults(std::vector<Fault>& faults) const {
    // Done means that the edges below the node have been walked, so meeting it again cannot close
    // a cycle and it is not entered twice. This keeps the colouring walk linear in nodes and
    // edges.
    enum Colour : uint8_t { Unseen, OnPath, Done };
    std::vector<Colour> colour(nodes_.size(), Unseen);
    struct Frame {
        NodeIndex node;
        uint32_t edge;
    };
    std::vector<Frame> path;
    // Starting from every node, not just the roots, also reaches cycles that no root leads to.
    for (NodeIndex start = 0; start < nodes_.size(); ++start) {
        if (colour[start] != Unseen) continue;
        colour[start] = OnPath;
        path.push_back({start, nodes_[start].firstEdge});
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.edge == EdgeEnd(frame.node)) {
                colour[frame.node] = Done;
                path.pop_back();
                continue;
            }
            // The frame moves to its next edge before a push, because push_back may move the
            // frames in memory; frame must not be used after it.
            const Edge& edge = edges_[frame.edge++];
            if (colour[edge.child] == Unseen) {
                colour[edge.child] = OnPath;
                path.push_back({edge.child, nodes_[edge.child].firstEdge});
            } else if (colour[edge.child] == OnPath) {
                // The path may begin above the cycle, so the text starts at the node the edge
                // returns to. With path X, A, B and an edge from B to A it reads cycle: A -> B ->
                // A.
                std::string cycle;
                bool on = false;
                for (const Frame& step : path) {
                    on = on || step.node == edge.child;
                    if (on) cycle += Label(step.node) + " -> ";
                }
                faults.push_back({true, frame.node, edge.line,
                                  EDMBillOfMaterialItem::billOfMaterialItemID,
                                  "cycle: " + cycle + Label(edge.child)});
            }
        }
    }
}

}  // namespace DWFStructure
