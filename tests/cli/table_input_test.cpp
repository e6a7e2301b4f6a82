// plintary create --table, run as a process: the tables table writes make the package they
// came from again, and tables that do not read leave no package.
#include "cli/cli_process.h"

#include <string>
#include <vector>

namespace {

using namespace CliTest;

const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";
// The kinds that create --table reads back, the same seven that its refusal of "tree" lists
// further down. Others that table can write, such as tree, cannot be given here, or the round trip
// would be refused.
const char* const kKinds[] = {"items",      "bom",        "manufacturers", "attachments",
                              "attributes", "alternates", "package"};

class CliTableInput : public CliProcess {
protected:
    // A failed assertion in here keeps the test body from running, so the tests can count on
    // example.dwf being there.
    void SetUp() override {
        CliProcess::SetUp();
        for (const char* file : {"assembly.json", "bom.csv", "bracket-datasheet.txt"})
            fs::copy_file(kExamples + "/" + file, dir_ / file);
        const Outcome created = Run({"create", "--data", "assembly.json", "-o", "example.dwf"});
        ASSERT_EQ(created.status, 0) << created.err;
    }

    // table of every kind into KIND.EXTENSION; the --table arguments that read them.
    std::vector<std::string> Tables(const std::string& format, const std::string& extension) {
        std::vector<std::string> arguments;
        for (const char* kind : kKinds) {
            const Outcome table = Run({"table", "example.dwf", "--of", kind, "--format", format});
            // This is EXPECT and not ASSERT because the function returns a value, and ASSERT works
            // only in functions that return void.
            EXPECT_EQ(table.status, 0) << kind << ": " << table.err;
            const std::string file = std::string(kind) + "." + extension;
            WriteFile(dir_ / file, table.out);
            arguments.push_back("--table");
            // With format tsv and extension txt, the kind bom adds the two arguments "--table" and
            // "bom=bom.txt".
            arguments.push_back(std::string(kind) + "=" + file);
        }
        return arguments;
    }

    // Takes only the arguments under test and adds "create" in front and "-o refused.dwf" behind,
    // on its own copy of the list. The error text must match in full, so an extra or missing
    // message fails too. No call may leave refused.dwf, which lets one test make several calls in
    // a row.
    void ExpectRefused(std::vector<std::string> arguments, int status, const std::string& err) {
        arguments.insert(arguments.begin(), "create");
        arguments.insert(arguments.end(), {"-o", "refused.dwf"});
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, status) << run.err;
        EXPECT_EQ(run.err, err);
        EXPECT_FALSE(fs::exists(dir_ / "refused.dwf"));
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
};

TEST_F(CliTableInput, TheTablesOfAPackageMakeItAgain) {
    struct Case {
        const char* format;
        const char* extension;
        std::vector<std::string> options;
    };
    // The first two cases pass no --format, while a .txt name does not tell the format, so the
    // third one gives it.
    const Case cases[] = {
        {"csv", "csv", {}},
        {"tsv", "tsv", {}},
        {"tsv", "txt", {"--format", "tsv"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = Tables(c.format, c.extension);
        arguments.insert(arguments.begin(), "create");
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"-o", "again.dwf"});
        const Outcome created = Run(arguments);
        // Each round writes again.dwf anew; stopping here keeps diff from comparing the package of
        // an earlier round.
        ASSERT_EQ(created.status, 0) << c.extension << ": " << created.err;
        // diff exits with 0 only when it finds no difference.
        const Outcome diff = Run({"diff", "example.dwf", "again.dwf"});
        EXPECT_EQ(diff.status, 0) << c.extension << ": " << diff.out << diff.err;
    }
}

TEST_F(CliTableInput, ASpreadsheetsSemicolonCsvReads) {
    // The table starts with a UTF-8 byte order mark, which must not become part of the first
    // column's name. The quoted field holds the delimiter itself and must stay one field.
    WriteFile(dir_ / "items.csv",
              "\xEF\xBB\xBFitemID;description\r\nP-1;\"Plate; 5 mm\"\r\nP-2;Bolt\r\n");
    WriteFile(dir_ / "bom.csv", "itemID;billOfMaterialItemID;itemQuantity\r\nP-1;P-2;4\r\n");
    const Outcome created = Run({"create", "--table", "items=items.csv", "--table", "bom=bom.csv",
                                 "--delimiter", ";", "-o", "semi.dwf"});
    ASSERT_EQ(created.status, 0) << created.err;
    const Outcome bom = Run({"table", "semi.dwf", "--of", "bom"});
    // The four empty fields are the columns between billOfMaterialItemID and itemQuantity, which
    // the input table left out.
    EXPECT_NE(bom.out.find("\r\nP-1,P-2,,,,,4,"), std::string::npos) << bom.out;
    const Outcome items = Run({"table", "semi.dwf", "--of", "items"});
    // The description comes back without quotes, since a semicolon is plain text in a table
    // delimited by commas.
    EXPECT_NE(items.out.find(",Plate; 5 mm\r\n"), std::string::npos) << items.out;
}

TEST_F(CliTableInput, TablesThatDoNotReadLeaveNoPackage) {
    WriteFile(dir_ / "items.csv", "itemID,makeBuy\nP-1,Mkae\nP-2,caf\xE9\n");
    WriteFile(dir_ / "bom.csv", "itemID,itemQuantity,colour\nP-9,1,red\n");
    // Every fault of every table, the last as the run's own line.
    ExpectRefused({"--table", "items=items.csv", "--table", "bom=bom.csv"}, 2,
                  "plintary: items.csv:3: not UTF-8 (save the table as UTF-8 text)\n"
                  "plintary: bom.csv:1: colour: unknown column\n");
    // A file that cannot be opened gives status 1, whereas wrong arguments and wrong contents give
    // 2.
    ExpectRefused({"--table", "items=absent.csv"}, 1,
                  "plintary: cannot read absent.csv: No such file or directory\n");
    ExpectRefused({"--table", "tree=items.csv"}, 2,
                  "plintary: create: --table tree: not a kind of table that reads back (items, "
                  "bom, manufacturers, attachments, attributes, alternates, package)\n");
    ExpectRefused({"--table", "items"}, 2,
                  "plintary: create: --table wants KIND=FILE, not items\n");
    // items.csv is still the unreadable table from above, yet only the clash of options is
    // reported, so that check comes before any table is read.
    ExpectRefused({"--table", "items=items.csv", "--data", "assembly.json"}, 2,
                  "plintary: create: give the EDM data by --data or by --table, not both\n");
    ExpectRefused({"--data", "assembly.json", "--delimiter", ";"}, 2,
                  "plintary: create: --format and --delimiter apply only to --table\n");
    // The tree's findings refuse the run only with --strict.
    WriteFile(dir_ / "typo.csv", "itemID,makeBuy\nP-1,Mkae\n");
    ExpectRefused({"--strict", "--table", "items=typo.csv"}, 2,
                  "warning items[0].makeBuy: \"Mkae\" is none of the makeBuy values; it is stored "
                  "as \"Other\"\nplintary: create --strict: 1 finding(s) in the tables; nothing "
                  "written\n");
    const Outcome lenient = Run({"create", "--table", "items=typo.csv", "-o", "typo.dwf"});
    EXPECT_EQ(lenient.status, 0) << lenient.err;
}

}  // namespace
