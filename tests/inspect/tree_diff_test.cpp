// Comparison of EDM trees: pairs with known changes, as the change order's lines and as
// JSON, from JSON documents and from packages in any mix.
#include "inspect/diff_report.h"
#include "inspect_test_support.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace InspectTest;

// Each test derives its second tree from this text by literal replacement, so spacing and line
// breaks matter to the edits below. P-3 stands twice in the bill of material, with quantities 4
// and 5, to give two elements of one list the same key.
const std::string kBefore = R"({"documentID": "D-1", "items": [
  {"itemID": "P-1", "itemUniqueID": "U-1", "revisionID": "C",
   "billOfMaterial": [{"billOfMaterialItemID": "P-2", "itemQuantity": "1"},
                      {"billOfMaterialItemID": "P-3", "itemQuantity": "4"},
                      {"billOfMaterialItemID": "P-3", "itemQuantity": "5"}],
   "approvedManufacturerList": [{"manufacturerPartID": "M-1", "manufacturedBy": "Acme",
                                 "alternateIdentifiers": [{"alternateIdentifierNumber": "A-1"}]}]},
  {"itemID": "P-2", "revisionID": "A", "otherAttributes": [{"groupLabel": "Finish",
   "attributes": [{"name": "coating", "value": "zinc"}]}]}, {"itemID": "P-3", "revisionID": "A"}]})";

// Changes the first occurrence alone. A text that isn't found fails the test, since the case would
// otherwise compare a document that lacks its intended change.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class TreeDiff : public InspectDirectory {
protected:
    // Reads both sides from their paths, JSON document or package alike, and collects the change
    // order's lines in a string. What DiffTrees answers goes to differ, so that it can be checked
    // against the text.
    std::string Text(const std::string& before, const std::string& after, bool& differ) {
        const DWFInspect::TreeSource a(before);
        const DWFInspect::TreeSource b(after);
        std::string out;
        DWFJson::JsonStringSink sink(out);
        DWFInspect::DiffTextSink changes(sink);
        differ = DWFInspect::DiffTrees(a, b, changes);
        return out;
    }
    // Holds the two results together: DiffTrees answers true exactly when some line was written.
    std::string Text(const std::string& before, const std::string& after) {
        bool differ = false;
        const std::string text = Text(before, after, differ);
        EXPECT_EQ(differ, !text.empty());
        return text;
    }
    std::string Document(const std::string& name, const std::string& json) {
        WriteFile(dir_ / name, json);
        return Path(name);
    }
};

TEST_F(TreeDiff, PairsWithKnownChangesReadAsAChangeOrder) {
    struct Case {
        const char* change;
        // Applied in order, each to the result of the one before, so a later edit may look for
        // text that an earlier one put in.
        std::vector<std::pair<std::string, std::string>> edits;
        std::string expected;
    };
    // The move renames the last P-3 to P-0, puts a new P-3 before P-1, then drops P-0; the bill's
    // P-2 goes from first to last, and no line is expected because order within a list is no
    // change. A manufacturer's key is its part ID together with its maker, so a new maker reads as
    // a removal and an addition. An attribute absent on one side compares by its default, as in
    // units Units -> "", and values that are empty or hold a space are quoted.
    const Case cases[] = {
        {"identical", {}, ""},
        {"moved within a list",
         {{R"({"itemID": "P-3", "revisionID": "A"})", R"({"itemID": "P-0", "revisionID": "A"})"},
          {R"({"itemID": "P-1",)", R"({"itemID": "P-3", "revisionID": "A"}, {"itemID": "P-1",)"},
          {R"(, {"itemID": "P-0", "revisionID": "A"})", ""},
          {R"({"billOfMaterialItemID": "P-2", "itemQuantity": "1"},)", ""},
          {R"("itemQuantity": "5"}])",
           R"("itemQuantity": "5"}, {"billOfMaterialItemID": "P-2", "itemQuantity": "1"}])"}},
         ""},
        {"added",
         {{R"({"itemID": "P-3", "revisionID": "A"})",
           R"({"itemID": "P-3", "revisionID": "A"}, {"itemID": "P-4"})"}},
         "+ item P-4\n"},
        {"removed", {{R"(, {"itemID": "P-3", "revisionID": "A"})", ""}}, "- item P-3\n"},
        {"changed",
         {{R"("revisionID": "C")", R"("revisionID": "D")"},
          {R"("itemQuantity": "1"})", R"("itemQuantity": "3"})"},
          {R"("itemQuantity": "4"},)",
           R"("itemQuantity": "4"}, {"billOfMaterialItemID": "P-9", "itemQuantity": "2"},)"}},
         "~ item P-1: revisionID C -> D; billOfMaterial: ~ P-2 itemQuantity 1 -> 3, + P-9 x2\n"},
        {"equal keys paired in list order",
         {{R"("itemQuantity": "5")", R"("itemQuantity": "6")"}},
         "~ item P-1: billOfMaterial: ~ P-3 #2 itemQuantity 5 -> 6\n"},
        {"a key of two attributes",
         {{R"("manufacturedBy": "Acme")", R"("manufacturedBy": "Acme Works")"}},
         "~ item P-1: approvedManufacturerList: - M-1 Acme, + M-1 \"Acme Works\"\n"},
        {"deeper down",
         {{R"("alternateIdentifierNumber": "A-1"})",
           R"("alternateIdentifierNumber": "A-1", "description": "old"})"},
          {R"("value": "zinc")", R"("value": "zinc flake", "units": "")"}},
         "~ item P-1: approvedManufacturerList: ~ M-1 Acme (alternateIdentifiers: ~ A-1 "
         "description Description -> old)\n~ item P-2: otherAttributes: ~ Finish (attributes: ~ "
         "coating (value zinc -> \"zinc flake\"; units Units -> \"\"))\n"},
        {"the package data and identifiers as read",
         {{R"("documentID": "D-1")", R"("documentID": "D-2")"}, {R"("U-1")", R"("U-2")"}},
         "~ package: documentID D-1 -> D-2\n~ item P-1: itemUniqueID U-1 -> U-2\n"},
    };
    const std::string before = Document("before.json", kBefore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Starts again from the unedited text, so that cases don't build on each other.
        std::string after = kBefore;
        for (const auto& edit : c.edits) after = Replace(after, edit.first, edit.second);
        EXPECT_EQ(Text(before, Document("after.json", after)), c.expected);
    }
}

TEST_F(TreeDiff, PackagesAndDocumentsCompareInAnyMixWithTheStoredBytes) {
    // No fileSize is given, so in a package it comes from the stored file. The file name is
    // resolved against the document's directory.
    const std::string document = R"({"items": [{"itemID": "P-1", "attachments": [
        {"file": "sheet.txt", "fileName": "sheet.txt", "isFileInPackage": "true"}]}]})";
    WriteFile(dir_ / "sheet.txt", "hello world");
    MakePackage(document, "a.dwf");
    // The JSON document holds no bytes of its own: its attachment is read from sheet.txt when
    // compared, so the comparisons with a.dwf must come before that file is overwritten.
    const std::string json = Document("a.json", document);
    // The entry names differ from package to package; only the bytes count.
    MakePackage(document, "same.dwf");
    EXPECT_EQ(Text(Path("a.dwf"), Path("same.dwf")), "");
    EXPECT_EQ(Text(json, Path("a.dwf")), "");
    EXPECT_EQ(Text(Path("a.dwf"), json), "");

    // One byte more, so both the fileSize attribute and the content differ, 11 against 12.
    WriteFile(dir_ / "sheet.txt", "hello world!");
    MakePackage(document, "longer.dwf");
    EXPECT_EQ(Text(Path("a.dwf"), Path("longer.dwf")),
              "~ item P-1: attachments: ~ sheet.txt (fileSize 11 -> 12; content 11 bytes -> 12 "
              "bytes)\n");
    // Again 11 bytes, so the sizes agree and the checksum alone tells the contents apart. The
    // package still holds the bytes stored at the start, while the document now leads to the new
    // ones.
    WriteFile(dir_ / "sheet.txt", "hello World");
    EXPECT_EQ(Text(Path("a.dwf"), json),
              "~ item P-1: attachments: ~ sheet.txt content CRC-32 0x0d4a1185 -> 0xcc8b3e81\n");
}

TEST_F(TreeDiff, TheJsonFormNamesThePathAndTheValues) {
    const std::string before = Document("before.json", kBefore);
    // The quantity 5 belongs to the second P-3 of the bill, which is why the path below carries an
    // occurrence.
    std::string edited = Replace(kBefore, R"("itemQuantity": "5")", R"("itemQuantity": "6")");
    edited = Replace(edited, R"(, {"itemID": "P-3", "revisionID": "A"})", "");
    const std::string after = Document("after.json", edited);
    const DWFInspect::TreeSource a(before);
    const DWFInspect::TreeSource b(after);
    std::string out;
    DWFJson::JsonStringSink sink(out);
    {
        DWFJson::JsonWriter writer(sink);
        // The sink writes its changes as elements of an array that the caller opens and closes;
        // Finish must answer 0 before the text is parsed.
        writer.StartArray();
        DWFInspect::DiffJsonSink changes(writer);
        EXPECT_TRUE(DWFInspect::DiffTrees(a, b, changes));
        writer.EndArray();
        ASSERT_EQ(writer.Finish(), 0);
    }
    const nlohmann::json changes = nlohmann::json::parse(out);
    ASSERT_EQ(changes.size(), 2u) << out;
    // Removals come first, in the first tree's order.
    EXPECT_EQ(changes[0].at("change"), "removed");
    // A path is an array of steps, each naming the list and the element's key. An item stands in
    // the top list, so its path has one step.
    EXPECT_EQ(changes[0].at("path"), (nlohmann::json{{{"list", "items"}, {"itemID", "P-3"}}}));
    // A removal carries the element itself, with its attributes.
    EXPECT_EQ(changes[0].at("element").at("revisionID"), "A");
    // Whole objects are compared, so an extra member would fail too. Occurrence counts from 1 and
    // is missing from the P-1 step, whose key is not repeated; the quantities stay strings.
    EXPECT_EQ(
        changes[1],
        (nlohmann::json{
            {"change", "changed"},
            {"path",
             {{{"list", "items"}, {"itemID", "P-1"}},
              {{"list", "billOfMaterial"}, {"billOfMaterialItemID", "P-3"}, {"occurrence", 2}}}},
            {"attribute", "itemQuantity"},
            {"old", "5"},
            {"new", "6"}}));
}

TEST_F(TreeDiff, ADocumentThatIsNoEdmDataIsAFault) {
    const std::string path = Document("bad.json", R"({"items": 3})");
    try {
        // Reading happens in the constructor, so the fault is thrown here, before anything is
        // compared.
        const DWFInspect::TreeSource source(path);
        ADD_FAILURE() << "read";
    } catch (const DWFInspect::DataFault& fault) {
        // The message leads with the document's path, then the place within the JSON, then what
        // was wrong.
        EXPECT_EQ(std::string(fault.what()), path + ": items: expected an array");
    }
}

}  // namespace
