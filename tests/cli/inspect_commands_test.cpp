// plintary validate, diff and table, and create --strict, run as separate processes: their
// exit statuses and the forms of their output.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace CliTest;
using Json = nlohmann::json;

const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";

// Each test starts with assembly.json and its files copied into dir_ and with example.dwf made
// from them. Tests derive a faulty or changed document from the copy with Edited, then check a
// whole run with Expect, or call Run themselves where only part of the output is to be fixed.
class CliInspect : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        for (const char* file : {"assembly.json", "bom.csv", "bracket-datasheet.txt"})
            fs::copy_file(kExamples + "/" + file, dir_ / file);
        const Outcome created = Run({"create", "--data", "assembly.json", "-o", "example.dwf"});
        // A fatal failure in SetUp keeps the test body from running, so a broken create shows up
        // once here and not as a puzzling failure of validate, diff or table.
        ASSERT_EQ(created.status, 0) << created.err;
    }

    // assembly.json with one text replaced, as NAME.
    void Edited(const std::string& name, const std::string& from, const std::string& to) {
        std::string text = FileText(dir_ / "assembly.json");
        // Only the first occurrence is replaced, so which item or row a test changes depends on
        // the order of assembly.json.
        const size_t at = text.find(from);
        // The assertion leaves only this helper: the calling test goes on without the edited file,
        // and the message names the text that was not found.
        ASSERT_NE(at, std::string::npos) << from;
        WriteFile(dir_ / name, text.replace(at, from.size(), to));
    }

    // Both streams are compared whole, so with err left at its default any message on standard
    // error fails the check. The temporary directory must be empty after failed runs too.
    void Expect(const std::vector<std::string>& arguments, int status, const std::string& out,
                const std::string& err = std::string()) {
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, status) << arguments[0] << "\n" << run.err;
        EXPECT_EQ(run.out, out) << arguments[0];
        EXPECT_EQ(run.err, err) << arguments[0];
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << arguments[0];
    }
};

TEST_F(CliInspect, ValidateExitsByTheWorstFinding) {
    Expect({"validate", "example.dwf"}, 0, "");
    Expect({"validate", "--data", "assembly.json"}, 0, "");
    // An unknown makeBuy value is only a warning: it is reported, but the status stays 0.
    Edited("typo.json", "\"makeBuy\": \"Make\"", "\"makeBuy\": \"Mkae\"");
    Expect({"validate", "--data", "typo.json"}, 0,
           "warning items[0].makeBuy: \"Mkae\" is none of the makeBuy values; it is stored as "
           "\"Other\"\n");
    Edited("absent.json", "\"file\": \"bom.csv\"", "\"file\": \"absent.csv\"");
    Expect({"validate", "--data", "absent.json"}, 1,
           "error attachments[0].file: cannot read absent.csv: No such file or directory\n");
    WriteFile(dir_ / "text.dwf", "not a package");
    const Outcome broken = Run({"validate", "text.dwf"});
    EXPECT_EQ(broken.status, 1);
    // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(broken.out.rfind("error text.dwf: ", 0), 0u) << broken.out;
}

TEST_F(CliInspect, ValidateGivesTheFindingsAsJson) {
    Edited("typo.json", "\"makeBuy\": \"Make\"", "\"makeBuy\": \"Mkae\"");
    const Outcome run = Run({"validate", "--json", "--data", "typo.json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Parsed values are compared, so the layout of the output and the order of its keys do not
    // matter.
    EXPECT_EQ(Json::parse(run.out),
              Json::parse(R"([{"severity": "warning", "location": "items[0].makeBuy",
        "message": "\"Mkae\" is none of the makeBuy values; it is stored as \"Other\""}])"));
    // No findings still give valid JSON, an empty array, and --json may also follow the package.
    EXPECT_EQ(Json::parse(Run({"validate", "example.dwf", "--json"}).out), Json::array());
}

TEST_F(CliInspect, DiffExitsAsDiffDoes) {
    // The two sides may be of different kinds, here a package and a JSON document. Equal sides
    // give 0, differences 1, and a side that cannot be read or is not given 2.
    Expect({"diff", "example.dwf", "assembly.json"}, 0, "");
    Edited("revised.json", "\"revisionID\": \"C\"", "\"revisionID\": \"D\"");
    Expect({"diff", "example.dwf", "revised.json"}, 1, "~ item BR-200: revisionID C -> D\n");
    // The sides are swapped against the run above, so the C of example.dwf is now the new value.
    const Outcome json = Run({"diff", "--json", "revised.json", "example.dwf"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(Json::parse(json.out).at(0).at("new"), "C");
    Expect({"diff", "example.dwf", "absent.dwf"}, 2, "",
           "plintary: FILE_OPEN_Error (0x80040204): absent.dwf: No such file or directory\n");
    Expect({"diff", "example.dwf"}, 2, "", "plintary: diff: missing B\n");
}

TEST_F(CliInspect, TableWritesCsvOrTsv) {
    const Outcome csv = Run({"table", "example.dwf", "--of", "bom"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // Rows of CSV end in CRLF, so the text before the first one is the header row.
    EXPECT_EQ(
        csv.out.substr(0, csv.out.find("\r\n")),
        "itemID,billOfMaterialItemID,billOfMaterialItemUniqueID,billOfMaterialType,billOfMaterialTypeOtherDescription,revisionID,itemQuantity,billOfMaterialUnitOfMeasure,description,notes");
    EXPECT_NE(csv.out.find("BR-200,BR-210,BR-200-C/10,DirectMaterial,"), std::string::npos)
        << csv.out;
    const Outcome tsv = Run({"table", "example.dwf", "--of", "items", "--format", "tsv"});
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(tsv.out.rfind("itemID\titemUniqueID\t", 0), 0u);
    Expect({"table", "example.dwf"}, 2, "", "plintary: table: missing --of\n");
    Expect({"table", "example.dwf", "--of", "rows"}, 2, "", "plintary: table: unknown --of rows\n");
}

TEST_F(CliInspect, TableOfTheProductStructure) {
    // With --leaves only the four parts of the bill are listed; BR-200 itself appears just as
    // their root.
    Expect({"table", "example.dwf", "--of", "flat", "--format", "tsv", "--leaves"}, 0,
           "root\titemID\trevisionID\tdescription\ttotalQuantity\n"
           "BR-200\tBR-210\tB\tBracket plate, 5 mm S235, laser cut and folded\t1\n"
           "BR-200\tFS-612\tA\tHex bolt M8 x 60, ISO 4017, property class 8.8, zinc flake\t2\n"
           "BR-200\tFS-640\tA\tFlat washer 8.4 x 16 x 1.6, zinc plated\t4\n"
           "BR-200\tAN-808\tA\tExpansion anchor M8 x 75 for concrete\t2\n");
    const Outcome tree = Run({"table", "assembly.json", "--of", "tree", "--depth", "0"});
    EXPECT_EQ(tree.status, 0) << tree.err;
    // The header ends at the first CRLF and +2 steps over it; the 14 characters compared are the
    // start of the first data row.
    EXPECT_EQ(tree.out.substr(tree.out.find("\r\n") + 2, 14), "0,BR-200,BR-20");
    Expect({"table", "example.dwf", "--of", "where-used", "--item", "FS-640", "--roots"}, 0,
           "itemID,revisionID,parentID,parentRevisionID,quantity,roots\r\n"
           "FS-640,A,BR-200,C,4,BR-200\r\n");
    // Each pair holds the options put after "table example.dwf" and the message that follows
    // "plintary: table: ". All of them exit with 2, even the unknown root, which only the
    // package's content can show to be wrong.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"--of", "items", "--root", "BR-200"}, "--root applies only to --of tree and flat"},
        {{"--of", "flat", "--depth", "2"}, "--depth applies only to --of tree"},
        {{"--of", "tree", "--depth", "-1"}, "--depth wants a count, not -1"},
        {{"--of", "tree", "--max-rows", "0"}, "--max-rows wants at least 1"},
        {{"--of", "tree", "--root", "XX-1"}, "--root: XX-1 names no item of the package"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> arguments = {"table", "example.dwf"};
        arguments.insert(arguments.end(), r.first.begin(), r.first.end());
        Expect(arguments, 2, "", "plintary: table: " + r.second + "\n");
    }
    // The bill of BR-200 now names BR-200 itself, the shortest cycle there can be.
    Edited("cycle.json", "\"billOfMaterialItemID\": \"AN-808\"",
           "\"billOfMaterialItemID\": \"BR-200\"");
    const Outcome cycle = Run({"table", "cycle.json", "--of", "flat"});
    EXPECT_EQ(cycle.status, 1);
    EXPECT_EQ(cycle.err, "plintary: table: cycle: BR-200 -> BR-200\n");
    // On the same document, tree with a limit of 3 fails on the number of rows and not on the
    // cycle. Both runs exit with 1, not 2, as the arguments are good and the data is not.
    const Outcome many = Run({"table", "cycle.json", "--of", "tree", "--max-rows", "3"});
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.err, "plintary: table: the tree has more than 3 rows; it stops at that limit\n");
    const Outcome found = Run({"validate", "--data", "cycle.json"});
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find("error items[0].billOfMaterial[3].billOfMaterialItemID: cycle: "
                             "BR-200 -> BR-200\n"),
              std::string::npos)
        << found.out;
}

TEST_F(CliInspect, DiffFlatComparesTheTotals) {
    Expect({"diff", "--flat", "example.dwf", "assembly.json"}, 0, "");
    // The total is printed as a number without trailing zeros: 6.50 in the document becomes 6.5 in
    // the output.
    Edited("more.json", "\"itemQuantity\": \"4\"", "\"itemQuantity\": \"6.50\"");
    Expect({"diff", "--flat", "example.dwf", "more.json"}, 1, "~ FS-640: 4 -> 6.5 per BR-200\n");
    // FS-641 takes the place of FS-640 in the bill, yet the removal is the only change expected;
    // there is no entry for FS-641.
    Edited("fewer.json", "\"billOfMaterialItemID\": \"FS-640\"",
           "\"billOfMaterialItemID\": \"FS-641\"");
    const Outcome json = Run({"diff", "--flat", "--json", "example.dwf", "fewer.json"});
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_EQ(Json::parse(json.out), Json::parse(R"([{"change": "removed", "root": "BR-200",
        "itemID": "FS-640", "old": "4"}])"));
}

TEST_F(CliInspect, CreateStrictRefusesADocumentWithAnyFinding) {
    Edited("typo.json", "\"makeBuy\": \"Make\"", "\"makeBuy\": \"Mkae\"");
    // The same warning leaves validate at status 0, but here it stops create with 2, and the
    // finding goes to standard error instead of standard output.
    Expect({"create", "--strict", "--data", "typo.json", "-o", "strict.dwf"}, 2, "",
           "warning items[0].makeBuy: \"Mkae\" is none of the makeBuy values; it is stored as "
           "\"Other\"\nplintary: create --strict: 1 finding(s) in typo.json; nothing written\n");
    EXPECT_FALSE(fs::exists(dir_ / "strict.dwf"));
    // The same options with an unedited document write the package, so the refusal above came from
    // the finding and not from the options.
    const Outcome clean =
        Run({"create", "--strict", "--data", "assembly.json", "-o", "strict.dwf"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_TRUE(fs::exists(dir_ / "strict.dwf"));
}

}  // namespace
