// Tables read back into the tree they were written from, and the faults of tables that
// do not read, each at its file, line and column.
#include "inspect/table_import.h"

#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect_test_support.h"
#include "json/edm_json_writer.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace InspectTest;
using DWFInspect::TableFile;
using DWFInspect::TableFormat;
using DWFInspect::TableOf;

// Values that are empty, initial, or hold delimiters, quotes, line breaks and the owner
// path's own characters; itemIDs and keys that repeat; owners at every depth.
const std::string kDocument = R"({"documentID": "D-1", "description": "",
  "otherAttributes": [{"groupLabel": "Release",
    "attributes": [{"name": "note", "value": "a, \"b\"\r\nc; d\te"}]}],
  "attachments": [{"fileName": "x/y#1@z%.txt", "description": "first"},
                  {"fileName": "x/y#1@z%.txt", "description": "second",
                   "otherAttributes": [{"attributes": [{"name": "of-second"}]}]}],
  "items": [
    {"itemID": "P-1", "revisionID": "A", "makeBuy": "buy", "description": "tab\there",
     "billOfMaterial": [
       {"billOfMaterialItemID": "P-2", "itemQuantity": "2", "notes": ""},
       {"billOfMaterialItemID": "P-2", "itemQuantity": "3",
        "otherAttributes": [{"attributes": [{"name": "torque", "value": "20"}]}],
        "attachments": [{"fileName": "d.txt", "otherAttributes": [
          {"groupLabel": "G", "attributes": [{"name": "pages", "value": "1"}]}]}]}],
     "alternateIdentifiers": [{"alternateIdentifierNumber": "ALT-1", "description": ""}],
     "otherAttributes": [
       {"groupLabel": "G", "attributes": [{"name": "a"}, {"name": "b", "value": "\\back"}]},
       {"groupLabel": "H", "attributes": [{"name": "c", "value": "\""}]}]},
    {"itemID": "P-1", "revisionID": "B",
     "approvedManufacturerList": [{"manufacturerPartID": "M/1", "manufacturedBy": "A@B",
       "alternateIdentifiers": [{"alternateIdentifierNumber": "9"}],
       "otherAttributes": [{"groupLabel": "S", "attributes": [{"name": "lead", "value": "21"}]}]}],
     "attachments": [{"fileName": "p.txt", "isFileInPackage": "No"}]},
    {"itemID": "P-2", "globalAccuracy": "GlobalAccuracy", "itemUniqueID": "", "category": "\n"}]})";

// The kinds that together hold the whole tree: leave one out and its elements are missing after
// reading back. Tree, Flat and WhereUsed are not among them, since their rows are computed from
// items and bill of material lines.
const TableOf kElementKinds[] = {TableOf::Items,       TableOf::Bom,        TableOf::Manufacturers,
                                 TableOf::Attachments, TableOf::Attributes, TableOf::Alternates,
                                 TableOf::Package};

// Turns a tree into text, so that two trees can be compared as strings and a mismatch prints both
// in full.
std::string Json(const DWFEDM::EDMPackageData& data) {
    std::string out;
    DWFJson::JsonStringSink sink(out);
    DWFJson::JsonWriter writer(sink);
    DWFJson::WriteEDMJson(data, writer);
    writer.Finish();
    return out;
}

class TableImport : public InspectDirectory {
protected:
    // Every kind of table of the document, written in the format; the files in the order
    // given, reversed when asked, since owners are read first whatever the order.
    std::vector<TableFile> WriteTables(const DWFEDM::EDMPackageData& root, TableFormat format,
                                       bool reversed) {
        // The files are named by position, t0 to t6, and a later call in the same format
        // overwrites them; the caller must read them before asking for the next set.
        std::vector<TableFile> tables;
        for (const TableOf of : kElementKinds) {
            std::string out;
            DWFJson::JsonStringSink sink(out);
            EXPECT_EQ(DWFInspect::WriteTable(root, of, format, sink), 0);
            // A TableFile carries only a kind and a path, so apart from its content the extension
            // is the one sign of the format that the reader gets.
            const std::string name = "t" + std::to_string(tables.size()) +
                                     (format == TableFormat::Tsv ? ".tsv" : ".csv");
            WriteFile(dir_ / name, out);
            tables.push_back({of, Path(name)});
        }
        // Items stand first in kElementKinds, so reversing puts them last, after the tables whose
        // rows name them as owners.
        if (reversed) std::reverse(tables.begin(), tables.end());
        return tables;
    }

    // The faults of tables given as (kind, file name, text).
    std::vector<std::string> FaultsOf(
        const std::vector<std::pair<TableOf, std::pair<const char*, std::string>>>& files) {
        std::vector<TableFile> tables;
        for (const auto& file : files) {
            // The file is written into dir_ but listed under its bare name, so the expected faults
            // can begin with "items.csv:1:" and not with a temporary path that differs from run to
            // run.
            WriteFile(dir_ / file.second.first, file.second.second);
            tables.push_back({file.first, file.second.first});
        }
        // The working directory belongs to the whole process. It is moved to dir_ so that the bare
        // names resolve, and put back below before TearDown removes that directory.
        const fs::path before = fs::current_path();
        fs::current_path(dir_);
        std::vector<std::string> faults;
        try {
            // The tree read is dropped, as only the faults matter. Tables that read without fault
            // give an empty list, which fails the comparison because each case expects at least
            // one.
            DWFInspect::ReadTables(tables, DWFInspect::TableReadOptions());
        } catch (const DWFInspect::TableContentFault& fault) {
            faults = fault.Faults();
        }
        fs::current_path(before);
        return faults;
    }
};

// The tree of the document, and of the package made of it, whose every attribute is set.
TEST_F(TableImport, EveryKindOfTableReadsBackToTheSameTree) {
    WriteFile(dir_ / "doc.json", kDocument);
    MakePackage(kDocument, "doc.dwf");
    for (const char* source : {"doc.json", "doc.dwf"}) {
        const DWFInspect::TreeSource tree(Path(source));
        // Taken from the source's own tree and not from kDocument, since the tree may hold a value
        // in another form than the document wrote it, as makeBuy "buy", which is stored as "Buy".
        const std::string expected = Json(tree.Root());
        for (const TableFormat format : {TableFormat::Csv, TableFormat::Tsv}) {
            // Two sources, two formats and two orders make eight round trips. Each is compared
            // with the tree its tables were written from.
            for (const bool reversed : {false, true}) {
                const std::vector<TableFile> tables = WriteTables(tree.Root(), format, reversed);
                const auto data = DWFInspect::ReadTables(tables, DWFInspect::TableReadOptions());
                EXPECT_EQ(Json(*data), expected)
                    << source << (format == TableFormat::Tsv ? ", TSV" : ", CSV")
                    << (reversed ? ", reversed" : "");
            }
        }
    }
}

TEST_F(TableImport, AColumnSubsetInAnyOrderLeavesTheRestInitial) {
    // The second row starts with an unquoted empty field, which leaves the description initial; a
    // quoted "" would have set it to empty text. The columns stand in another order than the
    // export writes them, and the two files differ in their line ends.
    WriteFile(dir_ / "items.csv", "description,itemID\r\n\"x, y\",P-1\r\n,P-2\r\n");
    WriteFile(dir_ / "bom.csv", "itemQuantity,itemID\n4,P-1\n");
    // The bom table is listed first although its row needs P-1 from the items table, so owners
    // must be found whatever the order of the list.
    const auto data = DWFInspect::ReadTables(
        {{TableOf::Bom, Path("bom.csv")}, {TableOf::Items, Path("items.csv")}},
        DWFInspect::TableReadOptions());
    const auto items = data->GetItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->GetItemCount(), 2u);
    EXPECT_EQ(items->GetItem(0)->Value(DWFEDM::EDMItem::description), "x, y");
    EXPECT_TRUE(items->GetItem(1)->HoldsInitialValue(DWFEDM::EDMItem::description));
    const auto lines = items->GetItem(0)->GetBillOfMaterial();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->GetBillOfMaterialItemCount(), 1u);
    EXPECT_EQ(lines->GetBillOfMaterialItem(0)->Value(DWFEDM::EDMBillOfMaterialItem::itemQuantity),
              "4");
    // In a bom table the itemID column names the owning item, not the part on the line. With no
    // billOfMaterialItemID column the line is still created under P-1, and that attribute stays
    // initial.
    EXPECT_TRUE(lines->GetBillOfMaterialItem(0)->HoldsInitialValue(
        DWFEDM::EDMBillOfMaterialItem::billOfMaterialItemID));
}

TEST_F(TableImport, FaultsNameTheFileLineAndColumnAndAllAreReported) {
    // A sound items table for the cases whose fault lies in another file: the owners exist, so no
    // second fault joins the expected one.
    const std::string items = "itemID,description\nP-1,one\nP-2,two\n";
    struct Case {
        const char* name;
        // The text is a std::string because one case holds a NUL. That one is built with an
        // explicit length, 19 bytes of header line and 9 of row making 28; without it the string
        // would end at the zero byte.
        std::vector<std::pair<TableOf, std::pair<const char*, std::string>>> files;
        // The whole list is compared, in order, so a fault that is missing, added or moved fails
        // the case. Two bad columns or two bad rows must both be reported, not just the first.
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"unknown column",
         {{TableOf::Items, {"items.csv", "itemID,colour,descripton\nP-1,red,x\n"}}},
         {"items.csv:1: colour: unknown column", "items.csv:1: descripton: unknown column"}},
        {"a bom row whose owning item no items row gives",
         {{TableOf::Items, {"items.csv", items}},
          {TableOf::Bom, {"bom.csv", "itemID,itemQuantity\nP-1,1\nP-9,2\n,3\n"}}},
         {"bom.csv:3: itemID: no items row gives itemID P-9",
          "bom.csv:4: itemID: empty: the row names no owning item"}},
        {"broken quote",
         {{TableOf::Items, {"items.csv", "itemID,description\nP-1,\"one\nP-2,two\n"}}},
         {"items.csv:2: a quoted field is never closed"}},
        {"wrong delimiter",
         {{TableOf::Items, {"items.csv", items}},
          {TableOf::Bom, {"bom.csv", "itemID,itemQuantity\nP-1;1\n"}}},
         {"bom.csv:2: the row has 1 fields where the header has 2 (is the delimiter right?)"}},
        {"Windows-1252",
         {{TableOf::Items, {"items.csv", "itemID,description\nP-1,one\nP-2,caf\xE9\n"}}},
         {"items.csv:3: not UTF-8 (save the table as UTF-8 text)"}},
        {"itemIDs that repeat without itemRevisionID",
         {{TableOf::Items, {"items.csv", "itemID,revisionID\nP-1,A\nP-1,B\n"}},
          {TableOf::Bom, {"bom.csv", "itemID,itemQuantity\nP-1,1\n"}}},
         {"bom.csv:2: itemID: itemID P-1 names 2 items; name the one by an itemRevisionID "
          "column"}},
        {"an owner path that leads nowhere",
         {{TableOf::Items, {"items.csv", items}},
          {TableOf::Attributes, {"attributes.csv", "itemID,owner,name\nP-1,line:P-7,x\n"}}},
         {"attributes.csv:2: owner: no line:P-7 where line:P-7 leads"}},
        {"an owner that holds no such element",
         {{TableOf::Items, {"items.csv", items}},
          {TableOf::Bom, {"bom.csv", "itemID,billOfMaterialItemID\nP-1,P-2\n"}},
          {TableOf::Alternates,
           {"alternates.csv", "itemID,owner,alternateIdentifierNumber\nP-1,line:P-2,9\n"}}},
         {"alternates.csv:2: owner: a BillOfMaterialItem holds no AlternateIdentifier"}},
        {"a table without a header row",
         {{TableOf::Items, {"items.csv", items}}, {TableOf::Bom, {"bom.csv", "\r\n"}}},
         {"bom.csv:1: no header row naming the columns"}},
        {"an owned table without itemID",
         {{TableOf::Items, {"items.csv", items}},
          {TableOf::Manufacturers, {"manufacturers.csv", "manufacturerPartID\nM-1\n"}}},
         {"manufacturers.csv:1: no itemID column naming each row's owning item"}},
        {"a NUL character, which a package cannot hold",
         {{TableOf::Items, {"items.csv", std::string("itemID,description\nP-1,o\0ne\n", 28)}}},
         {"items.csv:2: description: a NUL character cannot be stored in a package"}},
    };
    // Files of earlier cases stay in dir_ and may be overwritten by later ones. That does no harm,
    // as ReadTables is given just the files its case lists.
    for (const Case& c : cases) EXPECT_EQ(FaultsOf(c.files), c.faults) << c.name;
}

TEST_F(TableImport, AFileThatCannotBeReadIsNoContentFault) {
    // Calls ReadTables directly, because FaultsOf catches only TableContentFault. A file that does
    // not open has no line or column to name, so it gets a fault type of its own that callers can
    // tell apart.
    EXPECT_THROW(DWFInspect::ReadTables({{TableOf::Items, Path("missing.csv")}},
                                        DWFInspect::TableReadOptions()),
                 DWFInspect::TableFileFault);
}

}  // namespace
