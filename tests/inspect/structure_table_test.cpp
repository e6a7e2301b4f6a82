// The product structure's tables through the table writer: their headers and rows in CSV
// and TSV, read from a package as from a document, and the options each kind refuses.
#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect_test_support.h"
#include "structure/product_structure.h"

#include <string>

namespace {

using namespace InspectTest;
using DWFInspect::TableFormat;
using DWFInspect::TableOf;
using DWFInspect::TableOptions;

// A -> 2 x B, B -> 3 x C, A -> 1 x C; C's description needs quoting in CSV.
const std::string kDocument = R"({"items": [
  {"itemID": "A", "revisionID": "1", "isTopLevel": "Yes", "description": "frame",
   "billOfMaterial": [{"billOfMaterialItemID": "B", "itemQuantity": "2"},
                      {"billOfMaterialItemID": "C", "itemQuantity": "1.0"}]},
  {"itemID": "B", "revisionID": "1", "description": "arm",
   "billOfMaterial": [{"billOfMaterialItemID": "C", "itemQuantity": "3"}]},
  {"itemID": "C", "revisionID": "1", "description": "bolt, M8"}]})";

class StructureTable : public InspectDirectory {
protected:
    // Opens the file anew for each call and returns the bytes the sink collected. The check that
    // WriteTable answers 0 does not end the call, so a failing table is still returned and shows
    // up in the caller's comparison.
    std::string Table(const std::string& file, TableOf of, TableFormat format,
                      const TableOptions& options = TableOptions()) {
        const DWFInspect::TreeSource tree(Path(file));
        std::string out;
        DWFJson::JsonStringSink sink(out);
        EXPECT_EQ(DWFInspect::WriteTable(tree.Root(), of, format, options, sink), 0);
        return out;
    }
};

TEST_F(StructureTable, EachKindFromADocumentAndFromItsPackage) {
    WriteFile(dir_ / "doc.json", kDocument);
    MakePackage(kDocument, "doc.dwf");
    // Only the where-used case takes these options; its last column then lists the root above each
    // parent, which is A in all three rows.
    TableOptions roots;
    roots.roots = true;
    // Quantities multiply down a path, so C under A/B has 2 x 3 = 6 as its extended quantity. The
    // flat table adds up the paths: 6 through B and 1 directly under A make 7. Where-used keeps
    // the direct quantity of each parent instead, 1 under A and 3 under B. The "1.0" of the
    // document comes out as 1, and only CSV has to quote "bolt, M8".
    const struct {
        TableOf of;
        TableFormat format;
        TableOptions options;
        const char* table;
    } cases[] = {
        {TableOf::Tree,
         TableFormat::Csv,
         {},
         "level,path,itemID,revisionID,description,quantity,extendedQuantity\r\n"
         "0,A,A,1,frame,,1\r\n1,A/B,B,1,arm,2,2\r\n2,A/B/C,C,1,\"bolt, M8\",3,6\r\n"
         "1,A/C,C,1,\"bolt, M8\",1,1\r\n"},
        {TableOf::Flat,
         TableFormat::Tsv,
         {},
         "root\titemID\trevisionID\tdescription\ttotalQuantity\n"
         "A\tB\t1\tarm\t2\nA\tC\t1\tbolt, M8\t7\n"},
        {TableOf::WhereUsed, TableFormat::Csv, roots,
         "itemID,revisionID,parentID,parentRevisionID,quantity,roots\r\n"
         "B,1,A,1,2,A\r\nC,1,A,1,1,A\r\nC,1,B,1,3,A\r\n"},
    };
    // Both sources are held to the same literal, so a value changed on its way into or out of the
    // package fails here even if the document's own table is right.
    for (const auto& c : cases) {
        EXPECT_EQ(Table("doc.json", c.of, c.format, c.options), c.table);
        EXPECT_EQ(Table("doc.dwf", c.of, c.format, c.options), c.table);
    }
}

TEST_F(StructureTable, OptionsThatDoNotApplyAreRefusedBeforeAnythingIsWritten) {
    WriteFile(dir_ / "doc.json", kDocument);
    const DWFInspect::TreeSource tree(Path("doc.json"));
    // Starts from default options and lets the case change one of them, so a refusal can only come
    // from that option.
    const auto with = [](auto set) {
        TableOptions options;
        set(options);
        return options;
    };
    // A depth of 0 is refused for the flat table like any other depth, so zero counts as given. In
    // the last two cases the option fits its kind but its value finds nothing: Q is no itemID, and
    // C@2 is taken apart at the "@" into item C and revision 2, where C has only revision 1.
    const struct {
        TableOf of;
        TableOptions options;
        const char* message;
    } cases[] = {
        {TableOf::Items, with([](TableOptions& o) { o.root = "A"; }),
         "--root applies only to --of tree and flat"},
        {TableOf::WhereUsed, with([](TableOptions& o) { o.root = "A"; }),
         "--root applies only to --of tree and flat"},
        {TableOf::Flat, with([](TableOptions& o) { o.depth = 0; }),
         "--depth applies only to --of tree"},
        {TableOf::Flat, with([](TableOptions& o) { o.maxRows = 9; }),
         "--max-rows applies only to --of tree"},
        {TableOf::Tree, with([](TableOptions& o) { o.leaves = true; }),
         "--leaves applies only to --of flat"},
        {TableOf::Bom, with([](TableOptions& o) { o.item = "C"; }),
         "--item applies only to --of where-used"},
        {TableOf::Flat, with([](TableOptions& o) { o.roots = true; }),
         "--roots applies only to --of where-used"},
        {TableOf::Tree, with([](TableOptions& o) { o.root = "Q"; }),
         "--root: Q names no item of the package"},
        {TableOf::WhereUsed, with([](TableOptions& o) { o.item = "C@2"; }),
         "--item: C has no revision 2 (its revisions: 1)"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so that the check for emptiness below speaks of this call
        // alone.
        std::string out;
        DWFJson::JsonStringSink sink(out);
        try {
            DWFInspect::WriteTable(tree.Root(), c.of, TableFormat::Csv, c.options, sink);
            ADD_FAILURE() << c.message << ": taken";
        } catch (const DWFInspect::TableOptionsFault& fault) {
            EXPECT_STREQ(fault.what(), c.message);
        }
        // Runs after the catch, whichever way the call went: not even the header row may have
        // reached the sink when the options are refused.
        EXPECT_EQ(out, "") << c.message;
    }
}

TEST_F(StructureTable, ACycleStopsTheTreeAfterTheRowsBeforeIt) {
    // A and B contain each other, and isTopLevel "y" on B makes the walk start there although A
    // comes first. It writes B, then B/A, and stops when A leads back to B.
    WriteFile(dir_ / "cycle.json", R"({"items": [
      {"itemID": "A", "billOfMaterial": [{"billOfMaterialItemID": "B", "itemQuantity": "1"}]},
      {"itemID": "B", "isTopLevel": "y",
       "billOfMaterial": [{"billOfMaterialItemID": "A", "itemQuantity": "1"}]}]})");
    const DWFInspect::TreeSource tree(Path("cycle.json"));
    std::string out;
    DWFJson::JsonStringSink sink(out);
    EXPECT_THROW(
        DWFInspect::WriteTable(tree.Root(), TableOf::Tree, TableFormat::Tsv, TableOptions(), sink),
        DWFStructure::StructureStop);
    // Rows go to the sink as the walk proceeds, so the header and two rows are already out when
    // StructureStop is thrown, and whoever catches it holds a partial table. The document gives
    // neither item a revisionID or description; those columns then show the texts RevisionID and
    // Description.
    EXPECT_EQ(out,
              "level\tpath\titemID\trevisionID\tdescription\tquantity\textendedQuantity\n"
              "0\tB\tB\tRevisionID\tDescription\t\t1\n1\tB/A\tA\tRevisionID\tDescription\t1\t1\n");
}

}  // namespace
