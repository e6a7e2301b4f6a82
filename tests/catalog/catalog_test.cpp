// The catalogue against real databases: an SQLite file, and a PostgreSQL server the test
// program starts itself (postgres_server.h). Packages are made by the component's creation
// run; what the catalogue holds is checked against the inspect layer's tables and walks of
// the same packages.
#include "catalog/catalog_run.h"
#include "catalog/catalog_schema.h"
#include "catalog/database.h"
#include "inspect/inspect_test_support.h"
#include "catalog/postgres_server.h"
#include "inspect/table_export.h"
#include "inspect/tree_source.h"
#include "inspect/tree_walk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace {

using namespace DWFCatalog;
using CatalogTest::PostgresServer;
using InspectTest::FileText;
namespace fs = std::filesystem;
using InspectTest::WriteFile;

// An assembly A of B and C, B of C, with C bought from two manufacturers; revision names
// the revision of every item, and extra adds items of that many more parts under A.
std::string Assembly(const std::string& document, const std::string& revision, int extra = 0) {
    // Each extra item and line starts with its own comma, so both strings can follow the fixed
    // entries, and with extra at 0 the document is still valid JSON.
    std::string parts;
    std::string lines = R"({"billOfMaterialItemID": "B", "itemQuantity": "2"},
                           {"billOfMaterialItemID": "C", "itemQuantity": "4"})";
    for (int i = 0; i < extra; ++i) {
        const std::string id = "P-" + std::to_string(i);
        // Each extra part brings one group with one attribute, so a package holds 1 + extra
        // attributes: these and the document's own eco.
        parts +=
            R"(, {"itemID": ")" + id + R"(", "revisionID": ")" + revision +
            R"(", "otherAttributes": [{"groupLabel": "mass", "attributes": [{"name": "kg", "value": "1"}]}]})";
        lines += R"(, {"billOfMaterialItemID": ")" + id + R"(", "itemQuantity": "1"})";
    }
    // A package made from this has 3 + extra items, 3 + extra bill of material lines (A to B, A to
    // C, B to C and the extras), two manufacturers, two alternate identifiers and two attachments.
    // Counts in the tests below rest on these numbers. The revision also ends the modification
    // date, so a package with a later letter has a later date when compared as text.
    return R"({"documentID": ")" + document + R"(", "description": "it's; DROP TABLE items; --",
      "documentModificationDate": "2026-)" +
           revision + R"(",
      "otherAttributes": [{"groupLabel": "release", "attributes": [{"name": "eco", "value": "7"}]}],
      "attachments": [{"file": "notes.txt"}],
      "items": [
        {"itemID": "A", "revisionID": ")" +
           revision + R"(", "isTopLevel": "true",
         "billOfMaterial": [)" +
           lines + R"(]},
        {"itemID": "B", "revisionID": ")" +
           revision + R"(",
         "billOfMaterial": [{"billOfMaterialItemID": "C", "itemQuantity": "1",
                             "attachments": [{"fileName": "cut.pdf"}]}]},
        {"itemID": "C", "revisionID": ")" +
           revision + R"(",
         "alternateIdentifiers": [{"alternateIdentifierNumber": "C-ALT"}],
         "approvedManufacturerList": [
           {"manufacturerPartID": "M-1", "manufacturedBy": "Acme",
            "alternateIdentifiers": [{"alternateIdentifierNumber": "ACME-1"}]},
           {"manufacturerPartID": "M-2", "manufacturedBy": "Borel"}]})" +
           parts + "]}";
}

enum class Kind { SQLite, PostgreSQL };

// GoogleTest appends this to the test's name and accepts only letters, digits and underscores in
// it.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::SQLite ? "SQLite" : "PostgreSQL";
}

std::string Lower(std::string text) {
    // The cast to unsigned char comes first because tolower is undefined for a negative char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every row of every table, in a fixed order, for comparing a catalogue before and after.
const char* const kTables[] = {"packages",    "package_files",    "items",
                               "bom_lines",   "manufacturers",    "alternate_identifiers",
                               "attachments", "attribute_groups", "attributes"};

// Each TEST_P on this fixture runs once per Kind, against a database of its own. The helpers share
// nothing but target_: Catalogue and Rows each open and close their own connection, so what a test
// reads back is what a finished run has committed, not what a connection still held in memory.
class Catalog : public InspectTest::InspectDirectory, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        InspectDirectory::SetUp();
        // The attachment that Assembly names by file; its 14 bytes are the stored_size expected
        // further down.
        WriteFile(dir_ / "notes.txt", "release notes\n");
        if (GetParam() == Kind::SQLite) {
            target_ = Path("catalog.db");
            return;
        }
        PostgresServer& server = PostgresServer::Instance();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with an empty target_.
        ASSERT_TRUE(server.Running()) << "PostgreSQL could not be started: " << server.Problem();
        target_ = server.NewDatabase();
    }

    void Make(const std::string& name, const std::string& document, const std::string& revision,
              int extra = 0) {
        MakePackage(Assembly(document, revision, extra), name);
        // Leaves the folder with the package but no document of the same name beside it. Calling
        // Make again with a name used before puts new content under the old path, which is how a
        // changed file is produced.
        fs::remove(dir_ / (name + ".json"));
    }

    // The outcomes by listed path.
    std::map<std::string, PackageOutcome> Catalogue(const std::vector<std::string>& inputs,
                                                    unsigned workers = 3) {
        const std::unique_ptr<Database> database = OpenDatabase(target_);
        std::map<std::string, PackageOutcome> outcomes;
        RunOptions options;
        options.workers = workers;
        CataloguePackages(*database, inputs, options, [&](const PackageOutcome& outcome) {
            // emplace refuses a path that is already there, so a package reported twice fails the
            // test instead of overwriting its first outcome. The map has no lock, so the callback
            // must not run on two threads at once.
            EXPECT_TRUE(outcomes.emplace(outcome.path, outcome).second) << outcome.path;
            return true;
        });
        return outcomes;
    }

    std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                               const std::vector<std::string>& values = {}) {
        // The values are bound in order as text, the first to $1, and never become part of the
        // SQL.
        const std::unique_ptr<Database> database = OpenDatabase(target_);
        Parameters parameters;
        for (const std::string& value : values) parameters.push_back(Parameter::Text(value));
        std::vector<std::vector<std::string>> rows;
        database->Query(database->Prepare(sql), parameters,
                        [&](const std::vector<std::string_view>& columns) {
                            // The columns are views, so they are copied into strings that outlive
                            // the callback. A column without a value arrives here as an empty
                            // string.
                            rows.emplace_back(columns.begin(), columns.end());
                        });
        return rows;
    }

    // The table name is joined into the SQL, so it has to be a plain name from the test itself.
    // count(*) gives one row even for an empty table, so both at(0) calls find something.
    size_t Count(const std::string& table) {
        return std::stoul(Rows("SELECT count(*) FROM " + table).at(0).at(0));
    }

    // The names of the indexes the catalogue has, and of those its schema makes, in lower
    // case as PostgreSQL folds them.
    std::set<std::string> Indexes() {
        // Both system tables also list indexes that the database made by itself for keys, so the
        // result can hold more names than SchemaIndexes gives.
        const char* sql =
            GetParam() == Kind::SQLite
                ? "SELECT name FROM sqlite_master WHERE type = 'index'"
                : "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()";
        std::set<std::string> names;
        for (const auto& row : Rows(sql)) names.insert(Lower(row.at(0)));
        return names;
    }
    static std::set<std::string> SchemaIndexes() {
        const std::string before = "IF NOT EXISTS ";
        std::set<std::string> names;
        for (const std::string& statement : IndexStatements()) {
            // Takes the word after the phrase: a statement starting CREATE INDEX IF NOT EXISTS abc
            // ON gives abc. Each statement must contain the phrase exactly so, with a space after
            // the name, or a wrong piece of text is cut out.
            const size_t at = statement.find(before) + before.size();
            names.insert(Lower(statement.substr(at, statement.find(' ', at) - at)));
        }
        return names;
    }
    // Checks one direction only: each index of the schema must be present, while further ones,
    // such as those behind keys, are no failure.
    void ExpectEveryIndex() {
        const std::set<std::string> present = Indexes();
        for (const std::string& name : SchemaIndexes()) EXPECT_EQ(present.count(name), 1u) << name;
    }

    // Two dumps are equal only if no row was added, removed or altered in the listed tables. A new
    // table is compared only after it is added to kTables.
    std::string Dump() {
        std::string text;
        for (const char* table : kTables)
            for (const auto& row : Rows(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2"))
                for (const std::string& column : row) text += column + "|";
        return text;
    }

    // What OpenDatabase and the command line take: a file path for SQLite, a libpq connection
    // string for PostgreSQL.
    std::string target_;
};

// The number of rows `table --of KIND` gives for the package.
size_t TableRows(const std::string& package, DWFInspect::TableOf of) {
    const DWFInspect::TreeSource tree(package);
    std::string text;
    DWFJson::JsonStringSink sink(text);
    EXPECT_EQ(DWFInspect::WriteTable(tree.Root(), of, DWFInspect::TableFormat::Tsv, sink), 0);
    // One newline ends each row and one ends the header, hence the minus one: four newlines mean
    // three rows. This holds because the values from Assembly contain no line breaks.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
}

// Where the item is used, as the trees say: (documentID, using itemID, its revisionID).
class WhereUsed final : public DWFInspect::TreeVisitor {
public:
    explicit WhereUsed(std::string part) : part_(std::move(part)) {}
    // The walk has to reach the package data before that package's lines, since document_ keeps
    // the last documentID seen. That also lets one visitor go through several packages in turn.
    // The values are copied because the tree may be gone by the time uses is read.
    void Element(const DWFInspect::Visit& visit) override {
        if (visit.element.ClassId() == DWFEDM::EDMClassId::EDMPackageData)
            document_ = visit.element.Value(DWFEDM::EDMPackageData::documentID);
        if (visit.element.ClassId() != DWFEDM::EDMClassId::EDMBillOfMaterialItem) return;
        if (visit.element.Value(DWFEDM::EDMBillOfMaterialItem::billOfMaterialItemID) != part_)
            return;
        uses.push_back({document_, std::string(visit.item->Value(DWFEDM::EDMItem::itemID)),
                        std::string(visit.item->Value(DWFEDM::EDMItem::revisionID))});
    }
    // One entry per matching line, repeats included, with its fields in the column order of
    // kWhereUsed so the two results can be compared directly.
    std::vector<std::vector<std::string>> uses;

private:
    std::string part_;
    std::string document_;
};

// A line's owner is the element number of the item that uses the part, and it is matched together
// with the package, so a line is never joined to an item of another package. The mixed-case
// columns are quoted because PostgreSQL folds unquoted names to lower case.
const char* const kWhereUsed =
    "SELECT p.\"documentID\", parent.\"itemID\", parent.\"revisionID\" FROM bom_lines b "
    "JOIN items parent ON parent.package = b.package AND parent.element = b.owner "
    "JOIN packages p ON p.id = b.package WHERE b.\"billOfMaterialItemID\" = $1 "
    "ORDER BY 1, 2, 3";

TEST(CatalogSchema, EveryClassWithAttributesHasItsTable) {
    for (size_t i = 0; i < DWFEDM::kEDMClassCount; ++i) {
        const auto id = static_cast<DWFEDM::EDMClassId>(i);
        // The package data has attributes too, but its values go to the packages table, so it is
        // the one class with attributes for which TableOf gives null.
        const bool rows =
            DWFEDM::InfoOf(id).attributeCount > 0 && id != DWFEDM::EDMClassId::EDMPackageData;
        EXPECT_EQ(TableOf(id) != nullptr, rows) << DWFEDM::InfoOf(id).elementName;
    }
}

TEST_P(Catalog, LoadsGoodPackagesBesideBrokenOnes) {
    Make("b.dwf", "DOC-1", "B");
    Make("c.dwf", "DOC-1", "C", 3);
    Make("other.DWF", "DOC-2", "A");
    const std::string good = FileText(dir_ / "b.dwf");
    // Half of a good package keeps a valid beginning but loses its end, a different failure from a
    // file that was never a package.
    WriteFile(dir_ / "cut.dwf", good.substr(0, good.size() / 2));
    WriteFile(dir_ / "text.dwf", "not a package at all");
    WriteFile(dir_ / "skipped.txt", "not listed: no .dwf name");

    // Six outcomes are due: three good packages, two broken ones and the absent file, which is
    // named directly. The folder listing takes other.DWF despite its upper case and passes over
    // skipped.txt.
    const auto outcomes = Catalogue({dir_.string(), Path("absent.dwf")});
    ASSERT_EQ(outcomes.size(), 6u);
    // A new catalogue's indexes are made once its first run has written its rows.
    ExpectEveryIndex();
    for (const char* name : {"b.dwf", "c.dwf", "other.DWF"})
        EXPECT_EQ(outcomes.at(Path(name)).outcome, Outcome::Loaded) << name;
    for (const char* name : {"cut.dwf", "text.dwf", "absent.dwf"}) {
        const PackageOutcome& failed = outcomes.at(Path(name));
        EXPECT_EQ(failed.outcome, Outcome::Failed) << name;
        EXPECT_FALSE(failed.message.empty()) << name;
    }
    EXPECT_NE(outcomes.at(Path("absent.dwf")).message.find("No such file"), std::string::npos);

    using DWFInspect::TableOf;
    // Pairs each catalogue table with the inspect table that must have as many rows. For items
    // that is 3 + 6 + 3 = 12, as c.dwf has three extra parts.
    const std::pair<const char*, TableOf> tables[] = {
        {"items", TableOf::Items},
        {"bom_lines", TableOf::Bom},
        {"manufacturers", TableOf::Manufacturers},
        {"attachments", TableOf::Attachments},
        {"attributes", TableOf::Attributes},
    };
    for (const auto& [table, of] : tables) {
        size_t rows = 0;
        for (const char* name : {"b.dwf", "c.dwf", "other.DWF"}) rows += TableRows(Path(name), of);
        EXPECT_EQ(Count(table), rows) << table;
    }
    EXPECT_EQ(Count("packages"), 3u);
    // Two for each of the three packages: one on item C and one on its first manufacturer part.
    EXPECT_EQ(Count("alternate_identifiers"), 6u);
    // A value that looks like SQL is only ever a value.
    EXPECT_EQ(Rows("SELECT DISTINCT description FROM packages"),
              (std::vector<std::vector<std::string>>{{"it's; DROP TABLE items; --"}}));
    // The stored file's size is known, the record of a file never stored has none; the
    // package data's attachments follow its items, as in the document.
    EXPECT_EQ(Rows("SELECT \"fileName\", stored_size FROM attachments WHERE package = "
                   "(SELECT id FROM packages WHERE path = $1) ORDER BY element",
                   {Path("b.dwf")}),
              (std::vector<std::vector<std::string>>{{"cut.pdf", ""}, {"notes.txt", "14"}}));
    // Grouping folds equal headers together, so a single row means that all three packages gave
    // the same one.
    EXPECT_EQ(Rows("SELECT header FROM packages GROUP BY header"),
              (std::vector<std::vector<std::string>>{{"(DWF V06.00)"}}));
}

TEST_P(Catalog, WhereUsedAnswersAsTheStructure) {
    Make("b.dwf", "DOC-1", "B");
    Make("c.dwf", "DOC-1", "C", 2);
    Make("other.dwf", "DOC-2", "A");
    Catalogue({dir_.string()});
    // C is used by A and B in each of the three packages, which makes six rows. P-1 exists only in
    // c.dwf and gives one, and A is used nowhere, so both sides must be empty.
    for (const std::string part : {"C", "P-1", "A"}) {
        WhereUsed expected(part);
        for (const char* name : {"b.dwf", "c.dwf", "other.dwf"})
            DWFInspect::WalkTree(DWFInspect::TreeSource(Path(name)).Root(),
                                 DWFInspect::PathStyle::None, expected);
        // The walk yields uses in package and document order, while the query sorts by the same
        // three fields.
        std::sort(expected.uses.begin(), expected.uses.end());
        EXPECT_EQ(Rows(kWhereUsed, {part}), expected.uses) << part;
    }
}

TEST_P(Catalog, SecondRunChangesNothing) {
    Make("b.dwf", "DOC-1", "B");
    Make("c.dwf", "DOC-1", "C");
    Catalogue({dir_.string()});
    const std::string before = Dump();
    // The two files were loaded by the first run, so any other outcome here means that the run did
    // not recognise them.
    for (const auto& [path, outcome] : Catalogue({dir_.string()}))
        EXPECT_EQ(outcome.outcome, Outcome::Skipped) << path;
    EXPECT_EQ(Dump(), before);

    // The same bytes under another name are seen there and not loaded again.
    fs::copy_file(dir_ / "b.dwf", dir_ / "copy.dwf");
    EXPECT_EQ(Catalogue({Path("copy.dwf")}).at(Path("copy.dwf")).outcome, Outcome::Skipped);
    // The copy adds a row to package_files but none to packages: three paths now share two
    // packages.
    EXPECT_EQ(Count("packages"), 2u);
    EXPECT_EQ(Count("package_files"), 3u);
}

TEST_P(Catalog, ChangedFileReplacesItsRows) {
    Make("a.dwf", "DOC-1", "B");
    // The copy is made before a.dwf changes, so revision B's bytes remain available under another
    // name. It is not catalogued until later.
    fs::copy_file(dir_ / "a.dwf", dir_ / "kept.dwf");
    Catalogue({Path("a.dwf")});
    const auto revisions = [&] {
        return Rows("SELECT DISTINCT i.\"revisionID\" FROM items i ORDER BY 1");
    };
    ASSERT_EQ(revisions(), (std::vector<std::vector<std::string>>{{"B"}}));

    Make("a.dwf", "DOC-1", "C");
    EXPECT_EQ(Catalogue({Path("a.dwf")}).at(Path("a.dwf")).outcome, Outcome::Loaded);
    EXPECT_EQ(revisions(), (std::vector<std::vector<std::string>>{{"C"}}));
    // No catalogued file holds the bytes of revision B any more, so its package has gone and the
    // count stays at one.
    EXPECT_EQ(Count("packages"), 1u);

    // While another file holds the bytes a changed file held, they stay catalogued.
    Catalogue({Path("kept.dwf")});
    // At this point kept.dwf stands for B and a.dwf for C. Turning a.dwf into D drops C, which no
    // file holds now, and leaves B alone.
    Make("a.dwf", "DOC-1", "D");
    Catalogue({Path("a.dwf")});
    EXPECT_EQ(revisions(), (std::vector<std::vector<std::string>>{{"B"}, {"D"}}));
    EXPECT_EQ(Count("packages"), 2u);
}

TEST_P(Catalog, TwoRunsAtOnceLoadEachPackageOnce) {
    for (int i = 0; i < 8; ++i)
        Make("p" + std::to_string(i) + ".dwf", "DOC-" + std::to_string(i), "A");
    size_t loaded[2] = {0, 0};
    std::vector<std::thread> runs;
    // count refers to an element of loaded, not to a copy in the loop, so capturing it by
    // reference stays valid after the iteration ends. Each thread writes its own element, and both
    // are read only after the joins.
    for (size_t& count : loaded)
        runs.emplace_back([&] {
            // An exception that left the thread's function would end the whole test program, so a
            // database error is turned into a test failure here.
            try {
                for (const auto& [path, outcome] : Catalogue({dir_.string()}, 2)) {
                    EXPECT_NE(outcome.outcome, Outcome::Failed) << path << ": " << outcome.message;
                    count += outcome.outcome == Outcome::Loaded;
                }
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << "a run failed: " << e.what();
            }
        });
    for (std::thread& run : runs) run.join();
    // Which run loads a package is left to chance, but the one that comes second must skip it. The
    // sum is therefore 8 however the packages are divided; a package loaded twice would make it
    // more.
    EXPECT_EQ(loaded[0] + loaded[1], 8u);
    EXPECT_EQ(Count("packages"), 8u);
    EXPECT_EQ(Count("items"), 8u * 3);
    EXPECT_EQ(Count("package_files"), 8u);
}

TEST_P(Catalog, KilledRunLeavesNoPackageHalfLoaded) {
    constexpr int kPackages = 24;
    constexpr int kExtra = 150;
    // With 153 items in each of 24 packages, much work should still lie ahead when the first
    // package is reported.
    for (int i = 0; i < kPackages; ++i)
        Make("p" + std::to_string(i) + ".dwf", "DOC-" + std::to_string(i), "A", kExtra);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(output[1], 1);
        close(output[0]);
        execl(PLINTARY_CLI, PLINTARY_CLI, "catalog", target_.c_str(), dir_.c_str(), "-j", "2",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the destructors of static objects; a plain exit
        // would run the copied PostgresServer's destructor in the child and stop the server that
        // the parent is still using.
        _exit(127);
    }
    // The parent must give up its writing end, or read would never see the end of the pipe and the
    // loop below would hang if the child ended without printing a line.
    close(output[1]);
    // Killed as soon as it has reported its first package.
    char byte = 0;
    while (read(output[0], &byte, 1) == 1 && byte != '\n') {}
    // SIGKILL cannot be caught, so the child has no chance to commit, roll back or tidy up.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(output[0]);

    const auto perPackage = Rows(
        "SELECT p.sha256, (SELECT count(*) FROM items i WHERE i.package = p.id), "
        "(SELECT count(*) FROM attributes a WHERE a.package = p.id) FROM packages p");
    // A package that was reported must already be in the database, so at least one has to survive
    // the kill.
    EXPECT_GE(perPackage.size(), 1u);
    for (const auto& row : perPackage) {
        // Being there at all means being complete: 3 + 150 = 153 items and 1 + 150 = 151
        // attributes.
        EXPECT_EQ(row[1], std::to_string(3 + kExtra)) << row[0];
        EXPECT_EQ(row[2], std::to_string(1 + kExtra)) << row[0];
    }
    // The next run loads the rest, and makes the indexes that the first one left.
    Catalogue({dir_.string()});
    ExpectEveryIndex();
    EXPECT_EQ(Count("packages"), static_cast<size_t>(kPackages));
    EXPECT_EQ(Count("items"), static_cast<size_t>(kPackages * (3 + kExtra)));
}

// The SQL blocks of the catalogue's documentation.
std::vector<std::string> DocumentedQueries() {
    const std::string text = FileText(std::string(PLINTARY_SOURCE_DIR) + "/docs/catalog.md");
    std::vector<std::string> queries;
    const std::string open = "```sql\n";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const size_t end = text.find("```", at);
        queries.push_back(text.substr(at, end - at));
        // The search goes on from the closing fence, which cannot match as an opening because no
        // sql follows it. For a block that is never closed, end is npos: the rest of the text is
        // taken and the loop ends.
        at = end;
    }
    return queries;
}

TEST_P(Catalog, DocumentedQueriesAnswer) {
    Make("b.dwf", "DOC-1", "B");
    Make("c.dwf", "DOC-1", "C", 2);
    Make("other.dwf", "DOC-2", "A");
    // Gives one package two paths, so the catalogue also holds a file that is a duplicate.
    fs::copy_file(dir_ / "b.dwf", dir_ / "copy.dwf");
    Catalogue({dir_.string()});
    const std::vector<std::string> queries = DocumentedQueries();
    ASSERT_EQ(queries.size(), 4u);
    for (const std::string& query : queries) EXPECT_FALSE(Rows(query).empty()) << query;
    using Table = std::vector<std::vector<std::string>>;
    // The third block in the document, so the order of the blocks matters here. It sets revision B
    // of DOC-1 against revision C: the three common items changed, and the two extra parts of
    // c.dwf are new, with an empty old revision.
    EXPECT_EQ(Rows(queries[2]), (Table{{"A", "changed", "B", "C"},
                                       {"B", "changed", "B", "C"},
                                       {"C", "changed", "B", "C"},
                                       {"P-0", "added", "", "C"},
                                       {"P-1", "added", "", "C"}}));
}

INSTANTIATE_TEST_SUITE_P(Databases, Catalog, ::testing::Values(Kind::SQLite, Kind::PostgreSQL),
                         KindName);

TEST(CatalogDatabase, RefusesAnotherSchemaVersion) {
    // An array, not a pointer to a literal, because mkdtemp writes the folder's final name over
    // the X characters.
    char folder[] = "/tmp/plintary_schema_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/catalog.db";
    {
        auto database = OpenDatabase(path);
        // A run without inputs still creates the schema and its version row, which the UPDATE
        // below needs. There is no package to report, so no callback is given.
        CataloguePackages(*database, {}, {}, nullptr);
        database->Execute("UPDATE catalog_schema SET version = 99");
    }
    auto database = OpenDatabase(path);
    try {
        CataloguePackages(*database, {}, {}, nullptr);
        ADD_FAILURE() << "a catalogue of version 99 was taken";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(folder);
}

TEST(CatalogDatabase, ServerFailureNamesDatabaseAndHostNotPassword) {
    // The same server in both forms libpq accepts, a URI with its slashes written as %2F and a
    // list of keywords. A host that begins with a slash is a socket folder, so no network is
    // involved.
    const std::string targets[] = {
        "postgresql://keeper:s3cret-word@%2Fnonexistent%2Fsocket/parts",
        "host=/nonexistent/socket dbname=parts user=keeper password=s3cret-word",
    };
    for (const std::string& target : targets) {
        try {
            OpenDatabase(target);
            ADD_FAILURE() << "no server answered, yet " << target << " opened";
        } catch (const DatabaseError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.Which(), DatabaseError::Kind::Open);
            // Looks for the beginning of the password only, so a message that held just part of it
            // would fail as well.
            EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
            EXPECT_NE(message.find("database parts on /nonexistent/socket"), std::string::npos)
                << message;
        }
    }
}

}  // namespace
