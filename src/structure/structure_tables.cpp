/*
 * Turns a product structure into rows for three tables: the tree, the flat totals and the
 * where-used list. The tree and flat walks keep their own stack of nodes and next edges instead of
 * recursing, and both throw StructureStop when an edge leads back onto the current path. The flat
 * table runs RootTotals for each root, which first orders the nodes and then pushes quantities
 * down in that order. Where-used inverts the edges into an array grouped by child and finds roots
 * by a separate search. Fields handed to a RowSink can point at text that changes or is freed
 * after the call.
 */
#include "structure/structure_tables.h"

#include <string>

namespace DWFStructure {

namespace {

// Names the nodes from closing's place on the path onward, since those before it only lead to the
// cycle. With the path A, B, C and closing B the text is "cycle: B -> C -> B".
std::string CycleText(const ProductStructure& structure, const std::vector<NodeIndex>& path,
                      NodeIndex closing) {
    std::string text = "cycle: ";
    bool on = false;
    for (const NodeIndex node : path) {
        on = on || node == closing;
        if (on) text += structure.Label(node) + " -> ";
    }
    return text + structure.Label(closing);
}

std::string RootText(const ProductStructure& structure, NodeIndex root) {
    return PathPart(structure.Label(root));
}

// A given node is walked as it is, whether or not other items use it; kNoNode stands for all the
// roots.
std::vector<NodeIndex> RootsToWalk(const ProductStructure& structure, NodeIndex root) {
    return root != kNoNode ? std::vector<NodeIndex>{root} : structure.Roots();
}

// One occurrence on the tree's path: the node and its next edge to expand.
struct TreeFrame {
    NodeIndex node;
    // Equals EdgesEnd once the node is spent, and from the start when the depth limit cuts the
    // node off.
    const Edge* next;
    // False once a quantity on the way from the root is unknown; extended then carries no result
    // and its column stays empty.
    bool known;
    Decimal extended;
    size_t pathLength;  // of the path text before this node's part
};

// frames_, nodes_, onPath_ and path_ describe the same path and change together in Enter and
// Leave. A completed Walk leaves them empty, ready for the next root; a throw does not, so the
// writer is not to be used after one.
class TreeWriter {
public:
    TreeWriter(const ProductStructure& structure, const TreeOptions& options, RowSink& rows)
        : structure_(structure),
          options_(options),
          rows_(rows),
          onPath_(structure.NodeCount(), false) {}

    void Walk(NodeIndex root) {
        Enter(root, nullptr, true, Decimal::One());
        while (!frames_.empty()) {
            TreeFrame& frame = frames_.back();
            if (frame.next == structure_.EdgesEnd(frame.node)) {
                Leave();
                continue;
            }
            const Edge& edge = *frame.next++;
            // Only the current path counts here: an item met again on another branch is expanded
            // again.
            if (onPath_[edge.child]) throw StructureStop(CycleText(structure_, nodes_, edge.child));
            Decimal quantity;
            const bool known = frame.known && QuantityOf(edge.quantity, quantity);
            // The product is computed before Enter runs, whose push may reallocate frames_ and
            // leave frame dangling. Nothing may use frame after this call.
            Enter(edge.child, &edge, known, known ? frame.extended * quantity : Decimal());
        }
    }

private:
    void Enter(NodeIndex node, const Edge* edge, bool known, Decimal extended) {
        // Tested before the row is made, so exactly maxRows rows have reached the sink when this
        // throws.
        if (written_ == options_.maxRows)
            throw StructureStop("the tree has more than " + std::to_string(options_.maxRows) +
                                " rows; it stops at that limit");
        // Taken before the separator is added, so that Leave removes both: entering C under A/B
        // saves 3, and cutting A/B/C back to 3 gives A/B.
        const size_t pathLength = path_.size();
        if (!frames_.empty()) path_ += '/';
        path_ += PathPart(structure_.NodeAt(node).itemID);
        const Node& item = structure_.NodeAt(node);
        const std::string level = std::to_string(frames_.size());
        const std::string quantity = edge != nullptr ? QuantityText(edge->quantity) : std::string();
        const std::string extendedText = known ? extended.Text() : std::string();
        const std::string_view fields[] = {
            level,    path_,       item.itemID, item.revisionID, structure_.Description(node),
            quantity, extendedText};
        rows_.Row(fields, sizeof fields / sizeof fields[0]);
        ++written_;
        // The node is not on frames_ yet, so the size is its level. With depth 1 the root opens
        // its edges (0 < 1) and its children do not (1 < 1); depth 0 writes roots only.
        const bool deeper =
            options_.depth < 0 || static_cast<int64_t>(frames_.size()) < options_.depth;
        frames_.push_back({node, deeper ? structure_.EdgesBegin(node) : structure_.EdgesEnd(node),
                           known, std::move(extended), pathLength});
        nodes_.push_back(node);
        onPath_[node] = true;
    }

    void Leave() {
        onPath_[frames_.back().node] = false;
        path_.resize(frames_.back().pathLength);
        frames_.pop_back();
        nodes_.pop_back();
    }

    const ProductStructure& structure_;
    const TreeOptions& options_;
    RowSink& rows_;
    std::vector<bool> onPath_;
    std::vector<TreeFrame> frames_;
    std::vector<NodeIndex> nodes_;  // the frames' nodes, for naming a cycle
    std::string path_;
    uint64_t written_ = 0;
};

// For each item, the roots it ends up in, in the order of the roots.
std::vector<std::vector<NodeIndex>> RootsReaching(const ProductStructure& structure) {
    std::vector<std::vector<NodeIndex>> reached(structure.NodeCount());
    std::vector<NodeIndex> stack;
    std::vector<NodeIndex> touched;
    std::vector<bool> seen(structure.NodeCount(), false);
    // One search per root, so each item's list grows in the order of the roots. seen admits an
    // item once per root, which keeps a shared item from being listed twice and also ends the
    // search on a cycle without a throw. The root is not marked at the start, so it is listed
    // under itself only if an edge leads back to it.
    for (const NodeIndex root : structure.Roots()) {
        stack.push_back(root);
        while (!stack.empty()) {
            const NodeIndex node = stack.back();
            stack.pop_back();
            for (const Edge* edge = structure.EdgesBegin(node); edge != structure.EdgesEnd(node);
                 ++edge) {
                if (seen[edge->child]) continue;
                seen[edge->child] = true;
                touched.push_back(edge->child);
                reached[edge->child].push_back(root);
                stack.push_back(edge->child);
            }
        }
        // Resetting just the touched entries spares a pass over all nodes for each root.
        for (const NodeIndex node : touched) seen[node] = false;
        touched.clear();
    }
    return reached;
}

struct Use {
    NodeIndex parent;
    const Edge* edge;
};

// The lines naming each item, grouped by item, parents in document order.
std::vector<Use> UsesByItem(const ProductStructure& structure, std::vector<uint32_t>& start) {
    start.assign(structure.NodeCount() + 1, 0);
    for (NodeIndex parent = 0; parent < structure.NodeCount(); ++parent)
        for (const Edge* edge = structure.EdgesBegin(parent); edge != structure.EdgesEnd(parent);
             ++edge)
            ++start[edge->child + 1];
    // Counts sit one slot late so that the running sum turns them into bounds: item i's uses lie
    // from start[i] up to start[i + 1]. With lines from 0 to 2, 1 to 2 and 0 to 1 among three
    // items, 0, 0, 1, 2 becomes 0, 0, 1, 3, so item 2 owns places 1 and 2.
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<Use> uses(start.back());
    // The next free place of each item. It is a copy because the caller still needs the bounds in
    // start.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (NodeIndex parent = 0; parent < structure.NodeCount(); ++parent)
        for (const Edge* edge = structure.EdgesBegin(parent); edge != structure.EdgesEnd(parent);
             ++edge)
            uses[fill[edge->child]++] = {parent, edge};
    return uses;
}

// The attribute indexes the EDMItem table directly, so it must be one of that class's attributes.
std::string_view ItemColumn(uint32_t attribute) {
    const DWFEDM::EDMAttributeInfo& info =
        DWFEDM::InfoOf(DWFEDM::EDMClassId::EDMItem).attributes[attribute];
    return std::string_view(info.xmlName, info.nameLength);
}

}  // namespace

std::vector<std::string_view> TreeColumns() {
    using DWFEDM::EDMItem;
    return {"level",
            "path",
            ItemColumn(EDMItem::itemID),
            ItemColumn(EDMItem::revisionID),
            ItemColumn(EDMItem::description),
            "quantity",
            "extendedQuantity"};
}

std::vector<std::string_view> FlatColumns() {
    using DWFEDM::EDMItem;
    return {"root", ItemColumn(EDMItem::itemID), ItemColumn(EDMItem::revisionID),
            ItemColumn(EDMItem::description), "totalQuantity"};
}

std::vector<std::string_view> WhereUsedColumns(bool roots) {
    using DWFEDM::EDMItem;
    std::vector<std::string_view> columns = {ItemColumn(EDMItem::itemID),
                                             ItemColumn(EDMItem::revisionID), "parentID",
                                             "parentRevisionID", "quantity"};
    if (roots) columns.push_back("roots");
    return columns;
}

// Between calls each node is Unseen, known and has a default sum. Of relies on that and restores
// it before returning.
RootTotals::RootTotals(const ProductStructure& structure)
    : structure_(structure),
      colour_(structure.NodeCount(), Unseen),
      sums_(structure.NodeCount()),
      unknown_(structure.NodeCount(), false) {}

void RootTotals::Of(NodeIndex root, std::vector<Total>& totals) {
    totals.clear();
    Order(root);
    sums_[root] = Decimal::One();
    // Read backwards, finished_ puts a parent before the nodes below it, so a sum is complete
    // before it is spread further. If the root has 2 B and 3 C, and B has 4 C, the order is root,
    // B, C: C gets 3 from the root and 2 * 4 from B, 11 in all.
    for (size_t i = finished_.size(); i-- > 0;) Spread(finished_[i]);
    // An unknown node may hold a partial sum, so a Total's quantity counts only when known is
    // true.
    for (const NodeIndex node : firstSeen_)
        if (node != root) totals.push_back({node, !unknown_[node], sums_[node]});
    for (const NodeIndex node : firstSeen_) {
        colour_[node] = Unseen;
        sums_[node] = Decimal();
        unknown_[node] = false;
    }
}

// Depth first in line order: the order of first occurrence, and each node after all nodes
// below it.
void RootTotals::Order(NodeIndex root) {
    firstSeen_.clear();
    finished_.clear();
    path_.clear();
    struct Frame {
        NodeIndex node;
        const Edge* next;
    };
    std::vector<Frame> frames;
    const auto enter = [&](NodeIndex node) {
        colour_[node] = OnPath;
        firstSeen_.push_back(node);
        frames.push_back({node, structure_.EdgesBegin(node)});
        path_.push_back(node);
    };
    enter(root);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == structure_.EdgesEnd(frame.node)) {
            colour_[frame.node] = Done;
            finished_.push_back(frame.node);
            frames.pop_back();
            path_.pop_back();
            continue;
        }
        // The child is copied and the frame advanced before enter, whose push may move the frames.
        const NodeIndex child = (frame.next++)->child;
        if (colour_[child] == OnPath) {
            const std::string text = CycleText(structure_, path_, child);
            // Order runs before any quantity is spread, so the colours are all that must be reset
            // for the object to serve another root after the throw.
            for (const NodeIndex node : firstSeen_) colour_[node] = Unseen;
            throw StructureStop(text);
        }
        // A Done child was walked in full through an earlier line, so it is not entered again; its
        // further quantities are added in Spread.
        if (colour_[child] == Unseen) enter(child);
    }
}

void RootTotals::Spread(NodeIndex parent) {
    for (const Edge* edge = structure_.EdgesBegin(parent); edge != structure_.EdgesEnd(parent);
         ++edge) {
        Decimal quantity;
        // One unknown contribution makes the child's total unknown for this root, and the mark
        // passes on to the nodes below when the child is spread in turn.
        if (unknown_[parent] || !QuantityOf(edge->quantity, quantity)) {
            unknown_[edge->child] = true;
            continue;
        }
        if (!unknown_[edge->child]) sums_[edge->child] += sums_[parent] * quantity;
    }
}

void WriteTreeRows(const ProductStructure& structure, const TreeOptions& options, RowSink& rows) {
    // One writer serves all the roots, so maxRows bounds the whole table and not each root.
    TreeWriter writer(structure, options, rows);
    for (const NodeIndex root : RootsToWalk(structure, options.root)) writer.Walk(root);
}

void WriteFlatRows(const ProductStructure& structure, const FlatOptions& options, RowSink& rows) {
    RootTotals totaller(structure);
    std::vector<Total> totals;
    for (const NodeIndex root : RootsToWalk(structure, options.root)) {
        totaller.Of(root, totals);
        const std::string rootText = RootText(structure, root);
        for (const Total& total : totals) {
            const Node& item = structure.NodeAt(total.node);
            // The filter drops rows only; the quantities of inner items have already been carried
            // down to the leaves.
            if (options.leaves && item.lineCount != 0) continue;
            const std::string quantity = total.known ? total.quantity.Text() : std::string();
            const std::string_view fields[] = {rootText, item.itemID, item.revisionID,
                                               structure.Description(total.node), quantity};
            rows.Row(fields, sizeof fields / sizeof fields[0]);
        }
    }
}

void WriteWhereUsedRows(const ProductStructure& structure, const WhereUsedOptions& options,
                        RowSink& rows) {
    std::vector<uint32_t> start;
    const std::vector<Use> uses = UsesByItem(structure, start);
    std::vector<std::vector<NodeIndex>> reached;
    if (options.roots) reached = RootsReaching(structure);
    const NodeIndex begin = options.item != kNoNode ? options.item : 0;
    const NodeIndex end =
        options.item != kNoNode ? options.item + 1 : static_cast<NodeIndex>(structure.NodeCount());
    for (NodeIndex node = begin; node < end; ++node) {
        // No line names this item, as for one at the top of the structure, so it has no rows.
        if (start[node] == start[node + 1]) continue;
        std::string roots;
        if (options.roots) {
            for (const NodeIndex root : reached[node]) {
                if (!roots.empty()) roots += '/';
                roots += RootText(structure, root);
            }
        }
        const Node& item = structure.NodeAt(node);
        for (uint32_t u = start[node]; u < start[node + 1]; ++u) {
            const Node& parent = structure.NodeAt(uses[u].parent);
            const std::string quantity = QuantityText(uses[u].edge->quantity);
            const std::string_view fields[] = {item.itemID,       item.revisionID, parent.itemID,
                                               parent.revisionID, quantity,        roots};
            // roots is the last field, so a count of 5 leaves it out and matches the columns of
            // WhereUsedColumns(false).
            rows.Row(fields, options.roots ? 6 : 5);
        }
    }
}

}  // namespace DWFStructure
