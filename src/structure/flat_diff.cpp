/*
 * Compares the per-root item totals of two product structures and hands each difference to a sink
 * as it is found. DiffTotals runs a TotalsDiff, which pairs the roots by itemID, then pairs the
 * totals of each two roots in the same way and compares them as text. What has no partner is
 * reported as added or removed. One sink turns a change into a text line, the other into a JSON
 * object.
 */
#include "structure/flat_diff.h"

#include "structure/structure_tables.h"

#include <unordered_map>
#include <vector>

namespace DWFStructure {

namespace {

// A known total is decimal text and can never equal this mark, so the JSON sink can still tell the
// two apart in one string field.
constexpr char kUnknown[] = "?";

// Decimal keeps one normal form, so equal quantities give equal text: 2.50 and 2.5 both read 2.5.
// Root relies on this when it compares totals as strings.
std::string TotalText(const Total& total) {
    return total.known ? total.quantity.Text() : std::string(kUnknown);
}

// Pairs the elements of two lists by a key, equal keys in list order: for each element of
// after, the index in before of its partner, or -1.
template <typename Key>
std::vector<int64_t> Pair(const std::vector<Key>& before, const std::vector<Key>& after) {
    std::unordered_map<Key, std::vector<size_t>> waiting;
    // Filling from the last index down leaves the lowest index at the back of each list, where it
    // is taken in constant time. With before A, B, A and after A, A, A, the list for A is 2, 0 and
    // the partners become 0, 2 and -1.
    for (size_t i = before.size(); i-- > 0;) waiting[before[i]].push_back(i);
    std::vector<int64_t> partner(after.size(), -1);
    for (size_t i = 0; i < after.size(); ++i) {
        const auto found = waiting.find(after[i]);
        if (found == waiting.end() || found->second.empty()) continue;
        partner[i] = static_cast<int64_t>(found->second.back());
        found->second.pop_back();
    }
    return partner;
}

// Tells for each element of before whether some element of after took it: partners 0, 2, -1 with
// count 3 give true, false, true.
std::vector<bool> Paired(size_t count, const std::vector<int64_t>& partner) {
    std::vector<bool> paired(count, false);
    for (const int64_t p : partner)
        if (p >= 0) paired[static_cast<size_t>(p)] = true;
    return paired;
}

class TotalsDiff {
public:
    TotalsDiff(const ProductStructure& before, const ProductStructure& after, TotalChangeSink& sink)
        : before_(before), after_(after), sink_(sink), beforeTotals_(before), afterTotals_(after) {}

    bool Run() {
        const std::vector<std::string_view> beforeRoots = Ids(before_, before_.Roots());
        const std::vector<std::string_view> afterRoots = Ids(after_, after_.Roots());
        const std::vector<int64_t> partner = Pair(beforeRoots, afterRoots);
        const std::vector<bool> paired = Paired(beforeRoots.size(), partner);
        // Removed roots come first, in the order of before; the others follow in the order of
        // after.
        for (size_t i = 0; i < beforeRoots.size(); ++i)
            if (!paired[i]) Root(TotalChange::Removed, before_.Roots()[i], kNoNode);
        for (size_t i = 0; i < afterRoots.size(); ++i) {
            if (partner[i] < 0) Root(TotalChange::Added, kNoNode, after_.Roots()[i]);
            else
                Root(TotalChange::Changed, before_.Roots()[static_cast<size_t>(partner[i])],
                     after_.Roots()[i]);
        }
        return differ_;
    }

private:
    static std::vector<std::string_view> Ids(const ProductStructure& structure,
                                             const std::vector<NodeIndex>& nodes) {
        std::vector<std::string_view> ids;
        ids.reserve(nodes.size());
        for (const NodeIndex node : nodes) ids.push_back(structure.NodeAt(node).itemID);
        return ids;
    }

    std::vector<std::string_view> Ids(const ProductStructure& structure,
                                      const std::vector<Total>& totals) {
        std::vector<std::string_view> ids;
        ids.reserve(totals.size());
        for (const Total& total : totals) ids.push_back(structure.NodeAt(total.node).itemID);
        return ids;
    }

    // A root on one side or both; kNoNode for the side it is missing from.
    void Root(TotalChange::Kind kind, NodeIndex before, NodeIndex after) {
        std::vector<Total> beforeTotals;
        std::vector<Total> afterTotals;
        // A missing side keeps an empty list, so the loops below need no special case for an added
        // or removed root. Both lists are filled before this root's first report, so an exception
        // here leaves the root unreported, though changes of earlier roots have already reached
        // the sink.
        if (before != kNoNode) beforeTotals_.Of(before, beforeTotals);
        if (after != kNoNode) afterTotals_.Of(after, afterTotals);
        const std::string root(after != kNoNode ? after_.NodeAt(after).itemID
                                                : before_.NodeAt(before).itemID);
        // An empty item marks the change as that of the root itself.
        if (kind != TotalChange::Changed) Report({kind, root, "", false, false, "", ""});
        const std::vector<int64_t> partner =
            Pair(Ids(before_, beforeTotals), Ids(after_, afterTotals));
        const std::vector<bool> paired = Paired(beforeTotals.size(), partner);
        for (size_t i = 0; i < beforeTotals.size(); ++i) {
            if (paired[i]) continue;
            Report({TotalChange::Removed, root,
                    std::string(before_.NodeAt(beforeTotals[i].node).itemID), true, false,
                    TotalText(beforeTotals[i]), ""});
        }
        for (size_t i = 0; i < afterTotals.size(); ++i) {
            const std::string item(after_.NodeAt(afterTotals[i].node).itemID);
            const std::string now = TotalText(afterTotals[i]);
            if (partner[i] < 0) {
                Report({TotalChange::Added, root, item, false, true, "", now});
                continue;
            }
            const std::string then = TotalText(beforeTotals[static_cast<size_t>(partner[i])]);
            // Two unknown totals are equal here and make no change, while a step from ? to 4 is
            // reported.
            if (then != now) Report({TotalChange::Changed, root, item, true, true, then, now});
        }
    }

    // Changes go through here so that differ_, the answer of Run, agrees with what the sink was
    // given.
    void Report(const TotalChange& change) {
        differ_ = true;
        sink_.Report(change);
    }

    const ProductStructure& before_;
    const ProductStructure& after_;
    TotalChangeSink& sink_;
    RootTotals beforeTotals_;
    RootTotals afterTotals_;
    bool differ_ = false;
};

const char* KindName(TotalChange::Kind kind) {
    switch (kind) {
        case TotalChange::Added: return "added";
        case TotalChange::Removed: return "removed";
        case TotalChange::Changed: break;
    }
    return "changed";
}

}  // namespace

bool DiffTotals(const ProductStructure& before, const ProductStructure& after,
                TotalChangeSink& sink) {
    return TotalsDiff(before, after, sink).Run();
}

void TotalChangeText::Report(const TotalChange& change) {
    std::string line;
    if (change.item.empty()) {
        line = std::string(change.kind == TotalChange::Added ? "+" : "-") + " root " + change.root;
    } else {
        switch (change.kind) {
            case TotalChange::Added: line = "+ " + change.item + ": " + change.after; break;
            case TotalChange::Removed: line = "- " + change.item + ": " + change.before; break;
            case TotalChange::Changed:
                line = "~ " + change.item + ": " + change.before + " -> " + change.after;
                break;
        }
        line += " per " + change.root;
    }
    line += '\n';
    // The first error sticks: after it no further line is written.
    if (error_ == 0) error_ = out_.Write(line.data(), line.size());
}

void TotalChangeJson::Report(const TotalChange& change) {
    // Totals go out as strings, so a JSON reader does not round their digits to binary floating
    // point.
    const auto total = [&](const std::string& text) {
        if (text == kUnknown) writer_.Null();
        else writer_.String(text);
    };
    writer_.StartObject();
    writer_.Key("change");
    writer_.String(KindName(change.kind));
    writer_.Key("root");
    writer_.String(change.root);
    if (!change.item.empty()) {
        writer_.Key("itemID");
        writer_.String(change.item);
        // The flags decide which keys appear, because an absent total and an unknown one must stay
        // distinct.
        if (change.hadBefore) {
            writer_.Key("old");
            total(change.before);
        }
        if (change.hadAfter) {
            writer_.Key("new");
            total(change.after);
        }
    }
    writer_.EndObject();
}

}  // namespace DWFStructure
