// The product structure of small trees whose answers are known by hand: the tree, the
// consolidated totals, where-used, the roots, and the faults.
#include "structure/product_structure.h"
#include "structure/structure_tables.h"
#include "structure_test_support.h"

#include <algorithm>
#include <map>
#include <random>

namespace {

using namespace StructureTest;
using DWFStructure::NodeIndex;
using DWFStructure::ProductStructure;

// A -> 2 x B, B -> 3 x C, A -> 1 x C.
const std::vector<Item> kAssembly = {
    {"A", {{"B", "2"}, {"C", "1"}}},
    {"B", {{"C", "3"}}},
    {"C", {}},
};

// The columns are level, path, item ID, revision, description, the line's quantity and the
// extended quantity. A StructureStop from the writer passes through to the caller, and the rows
// gathered so far are lost with it.
Rows Tree(const ProductStructure& structure, DWFStructure::TreeOptions options = {}) {
    RowCollector rows;
    DWFStructure::WriteTreeRows(structure, options, rows);
    return rows.rows;
}

// The columns are root, item ID, revision, description and total quantity under that root. The
// root itself gets no row.
Rows Flat(const ProductStructure& structure, DWFStructure::FlatOptions options = {}) {
    RowCollector rows;
    DWFStructure::WriteFlatRows(structure, options, rows);
    return rows.rows;
}

// The columns are the child's ID and revision, the parent's ID and revision, and the quantity on
// the line. Setting the second option to true adds a sixth column with the root.
Rows WhereUsed(const ProductStructure& structure, DWFStructure::WhereUsedOptions options = {}) {
    RowCollector rows;
    DWFStructure::WriteWhereUsedRows(structure, options, rows);
    return rows.rows;
}

// Each fault becomes "error 2.0: text" or "warning 0.3: text", where the numbers are the
// zero-based places of the item in the document and of the line in its bill. A line of -1 marks a
// fault of the item itself.
std::vector<std::string> Messages(const ProductStructure& structure) {
    std::vector<std::string> messages;
    for (const DWFStructure::Fault& fault : structure.Faults())
        messages.push_back(std::string(fault.error ? "error " : "warning ") +
                           std::to_string(fault.item) + "." + std::to_string(fault.line) + ": " +
                           fault.message);
    return messages;
}

TEST(ProductStructure, TreeHasARowPerOccurrenceWithExtendedQuantities) {
    const auto data = TreeOf(DocumentOf(kAssembly));
    const ProductStructure structure(*data);
    // C comes twice because it is reached by two paths: under B its extended quantity is 2 x 3 =
    // 6, directly under A it is 1. The root has no line, so its quantity is empty and its extended
    // quantity is 1.
    const Rows expected = {
        {"0", "A", "A", "A", "A item", "", "1"},
        {"1", "A/B", "B", "A", "B item", "2", "2"},
        {"2", "A/B/C", "C", "A", "C item", "3", "6"},
        {"1", "A/C", "C", "A", "C item", "1", "1"},
    };
    EXPECT_EQ(Tree(structure), expected);
    // The message is only evaluated when the expectation fails, which means there is at least one
    // fault, so taking element 0 is in range.
    EXPECT_TRUE(structure.Faults().empty()) << Messages(structure)[0];
}

TEST(ProductStructure, FlatSumsEveryPathOnceAndWhereUsedListsDirectParents) {
    const auto data = TreeOf(DocumentOf(kAssembly));
    const ProductStructure structure(*data);
    // C totals 2 x 3 through B plus 1 directly, which is 7, in a single row.
    EXPECT_EQ(Flat(structure),
              (Rows{{"A", "B", "A", "B item", "2"}, {"A", "C", "A", "C item", "7"}}));
    // With the second option true only items without lines of their own remain, so B drops out
    // while C keeps its full total of 7.
    EXPECT_EQ(Flat(structure, {DWFStructure::kNoNode, true}),
              (Rows{{"A", "C", "A", "C item", "7"}}));
    // Quantities here are those of the lines, not extended: B uses 3 of C even though A needs 2 of
    // B.
    EXPECT_EQ(WhereUsed(structure, {structure.Find("C"), false}),
              (Rows{{"C", "A", "A", "A", "1"}, {"C", "A", "B", "A", "3"}}));
    EXPECT_EQ(WhereUsed(structure, {DWFStructure::kNoNode, true}),
              (Rows{{"B", "A", "A", "A", "2", "A"},
                    {"C", "A", "A", "A", "1", "A"},
                    {"C", "A", "B", "A", "3", "A"}}));
}

TEST(ProductStructure, TreeOptionsChooseTheRootAndTheDepth) {
    const auto data = TreeOf(DocumentOf(kAssembly));
    const ProductStructure structure(*data);
    DWFStructure::TreeOptions options;
    options.root = structure.Find("B");
    // With B as the root, quantities are counted for one B, so C extends to 3 and not to the 6 it
    // has under A.
    EXPECT_EQ(Tree(structure, options), (Rows{{"0", "B", "B", "A", "B item", "", "1"},
                                              {"1", "B/C", "C", "A", "C item", "3", "3"}}));
    // kNoNode goes back to the structure's own roots. Depth 1 then gives A, A/B and A/C, and depth
    // 0 gives A alone.
    options.root = DWFStructure::kNoNode;
    options.depth = 1;
    EXPECT_EQ(Tree(structure, options).size(), 3u);
    options.depth = 0;
    EXPECT_EQ(Tree(structure, options).size(), 1u);
    // A depth of -1 sets no limit, so the tree has its four rows again. The row limit is
    // inclusive: 3 stops the walk with an exception instead of cutting the table short, while 4
    // lets it finish.
    options.depth = -1;
    options.maxRows = 3;
    EXPECT_THROW(Tree(structure, options), DWFStructure::StructureStop);
    options.maxRows = 4;
    EXPECT_EQ(Tree(structure, options).size(), 4u);
}

TEST(ProductStructure, ACycleIsAnErrorNamingEveryItemOnItAndStopsTheWalks) {
    // T leads into the cycle but is not on it, so the message must leave T out. The fault sits at
    // 2.0, the line of B that leads back to A.
    const auto data = TreeOf(
        DocumentOf({{"T", {{"A", "1"}}, "A", "Yes"}, {"A", {{"B", "1"}}}, {"B", {{"A", "2"}}}}));
    const ProductStructure structure(*data);
    EXPECT_EQ(Messages(structure), std::vector<std::string>{"error 2.0: cycle: A -> B -> A"});
    // Only a StructureStop counts as a proper stop, and its text must be the same as the fault's.
    // Any other exception leaves the lambda and fails the test.
    const auto stops = [&](const auto& walk, const char* what) {
        try {
            walk();
            ADD_FAILURE() << what << " went through the cycle";
        } catch (const DWFStructure::StructureStop& stop) {
            EXPECT_STREQ(stop.what(), "cycle: A -> B -> A") << what;
        }
    };
    stops([&] { Tree(structure); }, "tree");
    stops([&] { Flat(structure); }, "flat");
    // where-used needs no walk through the cycle, and its roots are found all the same.
    EXPECT_EQ(WhereUsed(structure, {structure.Find("A"), true}),
              (Rows{{"A", "A", "T", "A", "1", "T"}, {"A", "A", "B", "A", "2", "T"}}));
}

TEST(ProductStructure, LinesAndItemsAtFault) {
    // Each line of A tries one thing: an unknown item, a fraction, a text that is no number, a
    // negative, and an unknown revision. The second B repeats both the ID and the revision of the
    // first.
    const auto data = TreeOf(DocumentOf({
        {"A",
         {{"missing", "1"}, {"B", "2.5"}, {"B", "x"}, {"B", "-1"}, {"B", "1", "Z"}},
         "A",
         "Yes"},
        {"B", {}},
        {"B", {}},
    }));
    const ProductStructure structure(*data);
    EXPECT_EQ(Messages(structure),
              (std::vector<std::string>{
                  "error 2.-1: itemID \"B\" with revisionID \"A\" is also that of an earlier item; "
                  "lines cannot tell them apart",
                  "warning 0.0: \"missing\" names no item of the package",
                  "warning 0.2: \"x\" is no number; the quantity is unknown",
                  "warning 0.3: \"-1\" is a negative quantity",
                  "warning 0.4: no item \"B\" has revisionID \"Z\" (revisions: A, A)",
              }));
    // The dangling line is no edge; the others name the first B, and "x" makes the total
    // unknown while the tree still shows what is known.
    EXPECT_EQ(Flat(structure), (Rows{{"A", "B", "A", "B item", ""}}));
    const Rows tree = Tree(structure);
    // This has to be an ASSERT, since the rows are indexed below. The five rows are A and the four
    // lines that name B; "missing" gets none.
    ASSERT_EQ(tree.size(), 5u);
    EXPECT_EQ(tree[1][5] + " " + tree[1][6], "2.5 2.5");
    // The text of the quantity is shown as the document gives it, and only the extended quantity
    // is left empty.
    EXPECT_EQ(tree[2][5] + " [" + tree[2][6] + "]", "x []");
    EXPECT_EQ(tree[3][5] + " " + tree[3][6], "-1 -1");
}

TEST(ProductStructure, ARevisionQualifiedLinePicksItsRevision) {
    // The third value of a line is the revision it asks for. The first two lines pick P@2 and P@1;
    // the third gives no revision and the fourth gives one that does not exist, so neither of
    // these adds to a total.
    const auto data = TreeOf(DocumentOf({
        {"A", {{"P", "2", "2"}, {"P", "5", "1"}, {"P", "1"}, {"P", "1", "9"}}, "A", "true"},
        {"P", {}, "1"},
        {"P", {}, "2"},
    }));
    const ProductStructure structure(*data);
    EXPECT_EQ(Flat(structure),
              (Rows{{"A", "P", "2", "P item", "2"}, {"A", "P", "1", "P item", "5"}}));
    // Paths are made of item IDs alone; the revision stands in its own column.
    EXPECT_EQ(Tree(structure)[1][1], "A/P");
    EXPECT_EQ(structure.Label(structure.Find("P@2")), "P@2");
    EXPECT_EQ(structure.NodeAt(structure.Find("P@1")).revisionID, "1");
    // With two revisions of P a bare "P" is ambiguous, and Find refuses it with the same exception
    // as an unknown revision or an unknown item.
    EXPECT_THROW(structure.Find("P"), DWFStructure::ItemNotFound);
    EXPECT_THROW(structure.Find("P@3"), DWFStructure::ItemNotFound);
    EXPECT_THROW(structure.Find("Q"), DWFStructure::ItemNotFound);
    EXPECT_EQ(Messages(structure),
              (std::vector<std::string>{
                  "warning 0.2: \"P\" comes in revisions 1, 2 and the line gives none; it names "
                  "neither",
                  "warning 0.3: no item \"P\" has revisionID \"9\" (revisions: 1, 2)",
              }));
}

TEST(ProductStructure, AFaultNamesTheFirstRevisionsOfAnItemOnly) {
    // P has the ten revisions 0 to 9, but the message lists eight and then "...". The second line
    // asks for revision 9, beyond that cut, and is still resolved: the limit shortens the message,
    // not the lookup.
    std::vector<Item> items = {{"A", {{"P", "1", "Z"}, {"P", "1", "9"}}, "A", "Yes"}};
    for (int r = 0; r < 10; ++r) items.push_back({"P", {}, std::to_string(r)});
    const auto data = TreeOf(DocumentOf(items));
    const ProductStructure structure(*data);
    EXPECT_EQ(Messages(structure),
              std::vector<std::string>{"warning 0.0: no item \"P\" has revisionID \"Z\" "
                                       "(revisions: 0, 1, 2, 3, 4, 5, 6, 7, ...)"});
    EXPECT_EQ(Flat(structure), (Rows{{"A", "P", "9", "P item", "1"}}));
}

TEST(ProductStructure, RootsAreTheTopLevelItemsElseTheItemsNoLineNames) {
    const struct {
        std::vector<Item> items;
        std::vector<std::string> roots;
    } cases[] = {
        {kAssembly, {"A"}},
        {{{"A", {}, "A", "Y"},
          {"B", {}, "A", "TRUE"},
          {"C", {}, "A", "1"},
          {"D", {}, "A", "No"},
          {"E", {}, "A", "yes"},
          {"F", {}, "A", "0"}},
         {"A", "B", "C", "E"}},
        {{{"A", {{"C", "1"}}}, {"B", {{"C", "1"}}}, {"C", {}}}, {"A", "B"}},
        // A top-level item that is also a child.
        {{{"A", {{"B", "1"}}}, {"B", {}, "A", "Yes"}}, {"B"}},
        {{{"A", {{"B", "1"}}}, {"B", {{"A", "1"}}}}, {}},
    };
    // The flag is read without regard to case: "Y", "TRUE", "1" and "yes" mark a root, "No" and
    // "0" do not. Once an item is flagged, the unflagged ones are no roots, so A is left out where
    // only its child B is flagged. In a cycle of two each item is named by a line, so the list is
    // empty.
    for (const auto& c : cases) {
        const auto data = TreeOf(DocumentOf(c.items));
        const ProductStructure structure(*data);
        std::vector<std::string> roots;
        for (const NodeIndex root : structure.Roots()) roots.push_back(structure.Label(root));
        EXPECT_EQ(roots, c.roots) << DocumentOf(c.items);
    }
}

TEST(ProductStructure, SlashAndPercentInAnItemIdAreEscapedInPathsAndRoots) {
    // A slash separates the steps of a path and a percent sign begins an escape, so both are
    // escaped there: "A/1" becomes "A%2F1" and "50%" becomes "50%25". The columns for the item and
    // the parent keep the plain ID; only the path and root columns are escaped.
    const auto data = TreeOf(DocumentOf({{"A/1", {{"50%", "1"}}}, {"50%", {}}}));
    const ProductStructure structure(*data);
    EXPECT_EQ(Tree(structure)[1][1], "A%2F1/50%25");
    EXPECT_EQ(Tree(structure)[1][2], "50%");
    EXPECT_EQ(WhereUsed(structure, {DWFStructure::kNoNode, true}),
              (Rows{{"50%", "A", "A/1", "A", "1", "A%2F1"}}));
    EXPECT_EQ(Flat(structure)[0][0], "A%2F1");
}

TEST(ProductStructure, AnItemIdWithAnAtSignIsFoundAsItIs) {
    const auto data = TreeOf(DocumentOf({{"a@b", {}}, {"x", {}, "1"}, {"x", {}, "@2"}}));
    const ProductStructure structure(*data);
    EXPECT_EQ(structure.NodeAt(structure.Find("a@b")).itemID, "a@b");
    // The text must be split at the first at sign, giving item "x" with revision "@2" and not item
    // "x@" with revision "2".
    EXPECT_EQ(structure.NodeAt(structure.Find("x@@2")).revisionID, "@2");
}

TEST(ProductStructure, ADeepChainIsWalkedWithoutRecursion) {
    std::vector<Item> chain;
    // A walk that recursed once per level could use up the stack at this depth. Only the first
    // line has quantity 2 and the rest have 1, so the 2 must be carried through the whole chain to
    // the last total.
    const int depth = 20000;
    for (int i = 0; i < depth; ++i)
        chain.push_back({"P" + std::to_string(i),
                         i + 1 < depth
                             ? std::vector<Line>{{"P" + std::to_string(i + 1), i == 0 ? "2" : "1"}}
                             : std::vector<Line>{}});
    const auto data = TreeOf(DocumentOf(chain));
    const ProductStructure structure(*data);
    const Rows flat = Flat(structure);
    ASSERT_EQ(flat.size(), static_cast<size_t>(depth - 1));
    EXPECT_EQ(flat.back()[4], "2");
    // Only the last row is kept: each row's path is as long as its level.
    class LastRow final : public DWFStructure::RowSink {
    public:
        // Collecting these rows with Tree would hold over a gigabyte of path text. The level is
        // copied into a string, so it does not depend on the views after the call returns.
        void Row(const std::string_view* fields, size_t) override {
            ++count;
            level = fields[0];
        }
        size_t count = 0;
        std::string level;
    } last;
    DWFStructure::WriteTreeRows(structure, {}, last);
    EXPECT_EQ(last.count, static_cast<size_t>(depth));
    EXPECT_EQ(last.level, std::to_string(depth - 1));
    EXPECT_TRUE(structure.Faults().empty());
}

// Random small DAGs: flat's totals are the sums over tree's rows, and each where-used row
// is a line of the document.
TEST(ProductStructure, FlatIsTheSumOverTreeAndWhereUsedIsTheLines) {
    // The fixed seed gives the same draws on each run, so a failing round can be repeated.
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        const int count = 2 + static_cast<int>(random() % 8);
        std::vector<Item> items;
        std::vector<std::pair<std::string, std::string>> lines;  // parent, child
        for (int i = 0; i < count; ++i) {
            Item item{"I" + std::to_string(i), {}};
            // Lines go only from a lower to a higher index, which rules out cycles, and a pair of
            // items has at most one line. About a third of the pairs get one, so a round may have
            // several roots and items with no lines at all.
            for (int c = i + 1; c < count; ++c) {
                if (random() % 3 != 0) continue;
                const std::string quantity =
                    std::to_string(random() % 5) + "." + std::to_string(random() % 10);
                item.lines.push_back({"I" + std::to_string(c), quantity});
                lines.emplace_back(item.id, "I" + std::to_string(c));
            }
            items.push_back(item);
        }
        const auto data = TreeOf(DocumentOf(items));
        const ProductStructure structure(*data);
        std::map<std::pair<std::string, std::string>, DWFStructure::Decimal> sums;
        for (const auto& row : Tree(structure)) {
            // Rows at level 0 are the roots themselves, which the flat table does not list.
            if (row[0] == "0") continue;
            DWFStructure::Decimal extended;
            ASSERT_TRUE(DWFStructure::Decimal::Parse(row[6], extended));
            // The key is the root, taken as the path up to its first slash, and the item ID. The
            // generated IDs hold no slash or percent sign, so no escape can blur that cut:
            // "I0/I2/I5" adds to the total of I5 under I0.
            sums[{row[1].substr(0, row[1].find('/')), row[2]}] += extended;
        }
        const Rows flat = Flat(structure);
        // The sizes are compared first because looking up an unknown key in sums would add a zero
        // entry instead of failing.
        ASSERT_EQ(flat.size(), sums.size());
        for (const auto& row : flat) EXPECT_EQ(sums[std::make_pair(row[0], row[1])].Text(), row[4]);
        std::vector<std::pair<std::string, std::string>> used;
        for (const auto& row : WhereUsed(structure)) used.emplace_back(row[2], row[0]);
        // Both lists are sorted because they are gathered in different orders; sorting keeps
        // repeats, so an extra or a lost row would show.
        std::sort(used.begin(), used.end());
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(used, lines);
    }
}

}  // namespace
