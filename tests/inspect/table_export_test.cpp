// Tables of one kind of element, read back by Python's csv module.
#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect_test_support.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

using namespace InspectTest;
using DWFInspect::TableFormat;
using DWFInspect::TableOf;
using Json = nlohmann::json;

// The values strain both formats: a comma, quotes and CRLF in the note, a tab in a description, a
// leading backslash in an attribute. The package's own attribute belongs to no item, so its row
// has an empty itemID. P-3 is named by a bill of material line but is no item, so it appears in
// the bom table and not among the items.
const std::string kDocument = R"({"otherAttributes": [{"groupLabel": "Release",
    "attributes": [{"name": "note", "value": "a, \"b\"\r\nc"}]}],
  "items": [{"itemID": "P-1", "itemUniqueID": "U-1", "makeBuy": "buy", "description": "tab\there",
    "billOfMaterial": [{"billOfMaterialItemID": "P-2", "itemQuantity": "2", "notes": "x,y"},
                       {"billOfMaterialItemID": "P-3", "itemQuantity": "1"}],
    "otherAttributes": [{"groupLabel": "G", "attributes": [{"name": "n", "value": "\\back"}]}]},
   {"itemID": "P-2", "approvedManufacturerList": [{"manufacturerPartID": "M-1", "manufacturedBy": "Acme"}]}]})";

class TableExport : public InspectDirectory {
protected:
    // Writes the document again on every call, so a test can ask for several tables in any order.
    // It uses the WriteTable that takes no options.
    std::string Table(TableOf of, TableFormat format) {
        WriteFile(dir_ / "doc.json", kDocument);
        const DWFInspect::TreeSource tree(Path("doc.json"));
        std::string out;
        DWFJson::JsonStringSink sink(out);
        EXPECT_EQ(DWFInspect::WriteTable(tree.Root(), of, format, sink), 0);
        return out;
    }

    // The rows as Python's csv module reads them.
    Json ReadBack(const std::string& csv) {
        WriteFile(dir_ / "table.csv", csv);
        // Opening with newline='' keeps the CRLF inside a quoted field as it is, and strict=True
        // makes the csv module raise on malformed input, which turns into a nonzero exit status.
        // The rows come back through a JSON file because std::system returns only a status.
        const std::string script =
            "import csv, json, sys\nrows = "
            "list(csv.reader(open(sys.argv[1], newline='', "
            "encoding='utf-8'), strict=True))\njson.dump(rows, "
            "open(sys.argv[2], 'w'))\n";
        WriteFile(dir_ / "read.py", script);
        const std::string command = "python3 " + Quote(Path("read.py")) + " " +
                                    Quote(Path("table.csv")) + " " + Quote(Path("rows.json"));
        EXPECT_EQ(std::system(command.c_str()), 0);
        return Json::parse(FileText(dir_ / "rows.json"));
    }
};

TEST_F(TableExport, CsvReadsBackWithPythonsCsvModule) {
    if (!HasPython()) GTEST_SKIP() << "no python3";
    struct Case {
        TableOf of;
        Json header;  // its first columns
        Json rows;    // their first columns
    };
    // Json::array is needed around lists of pairs: nlohmann/json takes a braced list whose
    // elements are all two-element arrays beginning with a string for an object. A kind without
    // elements, here the attachments, still has its header row.
    const Case cases[] = {
        {TableOf::Items,
         {"itemID", "itemUniqueID", "globalLifeCyclePhase"},
         Json::array({{"P-1", "U-1", ""}, {"P-2", "", ""}})},
        {TableOf::Bom, Json::array({"itemID", "billOfMaterialItemID"}),
         Json::array({Json::array({"P-1", "P-2"}), Json::array({"P-1", "P-3"})})},
        {TableOf::Manufacturers, Json::array({"itemID", "manufacturerPartID"}),
         Json::array({Json::array({"P-2", "M-1"})})},
        {TableOf::Attributes,
         {"itemID", "owner", "groupLabel", "name", "value"},
         Json::array(
             {{"", "", "Release", "note", "a, \"b\"\r\nc"}, {"P-1", "", "G", "n", "\\back"}})},
        {TableOf::Attachments, Json::array({"itemID", "owner", "fileName"}), Json::array()},
        {TableOf::Package, Json::array({"documentID"}), Json::array({Json::array({""})})},
    };
    for (const Case& c : cases) {
        const std::string csv = Table(c.of, TableFormat::Csv);
        const Json rows = ReadBack(csv);
        // One row more than expected, for the header. This has to be an ASSERT, since the loop
        // below indexes c.rows by r - 1.
        ASSERT_EQ(rows.size(), c.rows.size() + 1) << csv;
        const size_t columns = rows[0].size();
        for (size_t r = 0; r < rows.size(); ++r) {
            // Each row must be as wide as the header, even where only its first columns are
            // compared.
            EXPECT_EQ(rows[r].size(), columns) << csv;
            const Json& expected = r == 0 ? c.header : c.rows[r - 1];
            for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[r][i], expected[i]) << csv;
        }
    }
    // Every row ends with CRLF, and the makeBuy written as "buy" reads as stored.
    const std::string items = Table(TableOf::Items, TableFormat::Csv);
    EXPECT_EQ(items.substr(items.size() - 2), "\r\n");
    EXPECT_NE(items.find(",Buy,"), std::string::npos);
}

TEST_F(TableExport, TsvEscapesWhatWouldEndAFieldOrARow) {
    const std::string tsv = Table(TableOf::Attributes, TableFormat::Tsv);
    // Quotes and the comma pass unchanged in TSV; only the CR and LF of the value are written as
    // \r and \n.
    EXPECT_NE(tsv.find("\tRelease\tnote\ta, \"b\"\\r\\nc\t"), std::string::npos) << tsv;
    // The backslash is doubled, so that a reader does not take "\b" of \back for an escape.
    EXPECT_NE(tsv.find("P-1\t\tG\tn\t\\\\back\t"), std::string::npos) << tsv;
    // Three line ends: the header, the package's attribute and P-1's. An unescaped line break in
    // the note would make a fourth.
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 3);
    const std::string items = Table(TableOf::Items, TableFormat::Tsv);
    EXPECT_NE(items.find("\ttab\\there"), std::string::npos) << items;
}

TEST_F(TableExport, KindsAreNamedAsTheCommandLineNamesThem) {
    TableOf of = TableOf::Items;
    for (const char* name :
         {"items", "bom", "manufacturers", "attachments", "attributes", "package", "alternates"})
        EXPECT_TRUE(DWFInspect::TableOfName(name, of)) << name;
    // The loop left the variable at the kind of its last name, so this call has to overwrite it
    // for the next check to pass.
    EXPECT_TRUE(DWFInspect::TableOfName("bom", of));
    EXPECT_EQ(of, TableOf::Bom);
    // Names match by case: "items" is a kind and "Items" is not.
    EXPECT_FALSE(DWFInspect::TableOfName("Items", of));
}

}  // namespace
