// plintary read, extract and info, run as separate processes on packages that create
// wrote, on a package that another product wrote and on files that are no packages.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace CliTest;
// Keeps the keys in document order: create stores the files in that order.
using Json = nlohmann::ordered_json;

const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";

// No package is made beforehand: each test writes its inputs under dir_ and calls Create or
// CreateExample. The entry names these answer come from create's own output, so tests compare
// against them without presuming how they are formed. RunJson is for runs that must succeed and
// print JSON, ExpectFailure for those that must fail without output.
class CliRead : public CliProcess {
protected:
    // Runs create; answers the entries of the stored files, in the order it stored them.
    std::vector<std::string> Create(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"create"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const Outcome run = Run(command);
        EXPECT_EQ(run.status, 0) << run.err;
        // The output of a failed run need not be JSON, and parse would throw on it; the failure is
        // already recorded above.
        if (run.status != 0) return {};
        const Json result = Json::parse(run.out);
        std::vector<std::string> entries;
        for (const Json& file : result.at("files")) entries.push_back(file.at("entry"));
        return entries;
    }
    // The document is used where it lies in the source tree, and the files it names are found
    // beside it. Tests rely on the order of the two entries: bom.csv first, then
    // bracket-datasheet.txt.
    std::vector<std::string> CreateExample() {
        return Create({"--data", kExamples + "/assembly.json", "-o", "example.dwf"});
    }

    Json RunJson(const std::vector<std::string>& arguments) {
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
        // After a failure the answer is a null value; at() on it throws, which ends the test
        // instead of letting it compare nothing.
        return run.status == 0 ? Json::parse(run.out) : Json();
    }

    void ExpectFailure(const std::vector<std::string>& arguments, int status,
                       const std::string& message) {
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, status) << message;
        // The message is given without the "plintary: " prefix and the newline. It must be all
        // that standard error holds, and nothing may have reached standard output before the
        // failure.
        EXPECT_EQ(run.err, "plintary: " + message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << message;
    }
};

// The tree that create made of the document: its attachments' files stored, and each
// attachment with a file completed from it where the document left that out: its entry,
// the file's name and size, and that it is in the package.
void AsCreated(Json& value, const std::string& base, const std::vector<std::string>& entries,
               size_t& next) {
    if (value.is_object() && value.contains("file")) {
        // The name is copied out before the key is erased, since the lines below still need it.
        // The key itself goes because the tree that is read back is not expected to have it.
        const fs::path file = value["file"].get<std::string>();
        value.erase("file");
        // Sizes are text in the tree, so a file of 1234 bytes gives "1234". at() throws if create
        // stored fewer files than the document names.
        const Json filled = {{"universalResourceID", entries.at(next)},
                             {"fileName", file.filename().string()},
                             {"fileSize", std::to_string(fs::file_size(base / file))},
                             {"isFileInPackage", "Yes"}};
        for (const auto& member : filled.items())
            if (!value.contains(member.key())) value[member.key()] = member.value();
        ++next;
    }
    // A value takes its own entry before its children do, and children follow in document order.
    // That has to be the order in which create stored the files, or every later attachment would
    // be paired with a wrong entry. Without the check for structured values the recursion would
    // not end, as iterating over a plain JSON value yields that value itself.
    if (value.is_structured())
        for (Json& child : value) AsCreated(child, base, entries, next);
}

// Every key of expected is in actual with the same value, objects compared alike and
// arrays element by element. The keys only actual has are the attributes the document left
// out, which are text, and the element's own list of other attributes, left empty.
void ExpectTree(const Json& expected, const Json& actual, const std::string& place) {
    if (!expected.is_structured()) {
        EXPECT_EQ(actual, expected) << place;
        return;
    }
    // The types must agree before anything is indexed below. An assertion leaves only this level
    // of the recursion, so the caller still compares the siblings.
    ASSERT_EQ(actual.type(), expected.type()) << place;
    // For an object the size is compared with itself and so passes, since actual may have more
    // keys. For an array 2 expected and 3 actual elements fail, and the loop below can index both.
    ASSERT_EQ(actual.size(), expected.is_array() ? expected.size() : actual.size()) << place;
    if (expected.is_array()) {
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectTree(expected[i], actual[i], place + "[" + std::to_string(i) + "]");
        return;
    }
    for (const auto& member : expected.items()) {
        ASSERT_TRUE(actual.contains(member.key())) << place << "." << member.key();
        ExpectTree(member.value(), actual.at(member.key()), place + "." + member.key());
    }
    // The loop above sees only the keys of expected. Without this one, an extra object or a filled
    // list that the document never gave would go unnoticed.
    for (const auto& member : actual.items()) {
        if (expected.contains(member.key())) continue;
        const bool emptyOwnList =
            member.key() == "otherAttributes" && member.value() == Json::array();
        EXPECT_TRUE(member.value().is_string() || emptyOwnList) << place << "." << member.key();
    }
}

TEST_F(CliRead, ReadGivesBackTheTreeThatCreateWasGiven) {
    const std::vector<std::string> entries = CreateExample();
    Json expected = Json::parse(FileText(kExamples + "/assembly.json"));
    size_t next = 0;
    AsCreated(expected, kExamples, entries, next);
    // next has counted the files that AsCreated used up. If it equals the number of entries,
    // create stored exactly one file for each "file" of the document.
    ASSERT_EQ(next, entries.size());

    // Unique identifiers read back as they were written, without the underscore that the
    // document puts in front of them.
    const Json tree = RunJson({"read", "example.dwf"});
    ExpectTree(expected, tree, "");
    EXPECT_FALSE(tree.contains("extracted"));

    // The output is input for create, which makes the same tree of it again.
    WriteFile(dir_ / "tree.json", tree.dump());
    Create({"--data", "tree.json", "-o", "again.dwf"});
    // Unlike ExpectTree this allows no extra key. Objects of ordered_json are also equal only if
    // their keys come in the same order, here and in the other whole comparisons of this file.
    EXPECT_EQ(RunJson({"read", "again.dwf"}), tree);
}

// An attachment with a file gets what the document leaves out from the stored file; what
// the document gives stays as given.
TEST_F(CliRead, AttachmentsAreFilledInFromTheirFiles) {
    WriteFile(dir_ / "data/parts/drawing.pdf", std::string(1234, 'd'));
    WriteFile(dir_ / "data/notes.txt", "five!");
    // File names in a document are relative to its folder: parts/drawing.pdf is
    // data/parts/drawing.pdf, though the command is given data/edm.json. The first attachment
    // leaves everything but the description to be filled in; the second gives values that differ
    // from the real name and size, so that an overwritten one would show.
    WriteFile(dir_ / "data/edm.json", R"({
        "attachments": [{"file": "parts/drawing.pdf", "description": "Drawing"},
                        {"file": "notes.txt", "fileName": "kept.txt", "fileSize": "7", "isFileInPackage": "No"}],
        "items": [{"attachments": [{"fileName": "no file here"}]}]
    })");
    const std::vector<std::string> entries =
        Create({"--data", "data/edm.json", "-o", "filled.dwf"});
    ASSERT_EQ(entries.size(), 2u);
    const Json tree = RunJson({"read", "filled.dwf"});
    const Json& attachments = tree.at("attachments");
    ASSERT_EQ(attachments.size(), 2u);
    const auto expect = [](const Json& attachment, const char* key, const std::string& value) {
        EXPECT_EQ(attachment.at(key), value) << key;
    };
    expect(attachments[0], "universalResourceID", entries[0]);
    expect(attachments[0], "fileName", "drawing.pdf");
    expect(attachments[0], "fileSize", "1234");
    expect(attachments[0], "isFileInPackage", "Yes");
    expect(attachments[0], "description", "Drawing");
    expect(attachments[1], "universalResourceID", entries[1]);
    expect(attachments[1], "fileName", "kept.txt");
    expect(attachments[1], "fileSize", "7");
    expect(attachments[1], "isFileInPackage", "No");
    // An attachment without a file is left as the document gave it.
    const Json& unfilled = tree.at("items")[0].at("attachments")[0];
    expect(unfilled, "fileName", "no file here");
    // These are the initial texts of attributes that were never given, not values taken from a
    // file; --omit-initial leaves such texts out.
    expect(unfilled, "fileSize", "FileSize");
    expect(unfilled, "isFileInPackage", "IsFileInPackage");
}

// --attach-record adds a package-level attachment, filled in from the file as a "file" is,
// after those of the document; --attach adds none.
TEST_F(CliRead, AttachRecordAddsAPackageAttachment) {
    WriteFile(dir_ / "plan.pdf", "the plan");
    WriteFile(dir_ / "bare.txt", "no record");
    WriteFile(dir_ / "edm.json", R"({"attachments": [{"description": "given"}]})");
    // bare.txt is stored as well and takes entries[0], so the record of plan.pdf has to point to
    // entries[1] although it is the only file with a record.
    const std::vector<std::string> entries =
        Create({"--data", "edm.json", "--attach", "bare.txt", "--attach-record", "plan.pdf", "-o",
                "records.dwf"});
    ASSERT_EQ(entries.size(), 2u);
    const Json tree = RunJson({"read", "--omit-initial", "records.dwf"});
    // The record added by the option follows the one of the document. "the plan" has 8 bytes,
    // hence the fileSize. The keys stand in the order in which read prints them, as the comparison
    // depends on it.
    const Json expected = {{{"description", "given"}, {"otherAttributes", Json::array()}},
                           {{"fileName", "plan.pdf"},
                            {"universalResourceID", entries[1]},
                            {"fileSize", "8"},
                            {"isFileInPackage", "Yes"},
                            {"otherAttributes", Json::array()}}};
    EXPECT_EQ(tree.at("attachments"), expected);

    // No --data is given here: a record alone is enough for create to write a tree that read can
    // print.
    const std::vector<std::string> alone =
        Create({"--attach-record", "plan.pdf", "-o", "alone.dwf"});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(RunJson({"read", "--omit-initial", "alone.dwf"})
                  .at("attachments")[0]
                  .at("universalResourceID"),
              alone[0]);
}

// --omit-initial leaves out what the document never gave, and nothing else; what is left
// makes the same tree again. --compact is the same JSON on one line.
TEST_F(CliRead, ReadCanLeaveOutInitialTextsAndPrintOneLine) {
    const std::vector<std::string> entries = CreateExample();
    Json expected = Json::parse(FileText(kExamples + "/assembly.json"));
    size_t next = 0;
    AsCreated(expected, kExamples, entries, next);
    const Json full = RunJson({"read", "example.dwf"});
    const Json omitted = RunJson({"read", "--omit-initial", "example.dwf"});
    ExpectTree(expected, omitted, "");
    // Nothing but what the document gave or create filled in, and the elements' own lists.
    std::function<void(const Json&, const Json&, const std::string&)> nothingMore =
        [&](const Json& given, const Json& actual, const std::string& place) {
            // Only the presence of keys is checked in this walk. Plain values match neither
            // branch, as ExpectTree has compared them already.
            if (actual.is_array()) {
                for (size_t i = 0; i < actual.size(); ++i)
                    nothingMore(given.at(i), actual[i], place + "[" + std::to_string(i) + "]");
            } else if (actual.is_object()) {
                for (const auto& member : actual.items()) {
                    const std::string at = place + "." + member.key();
                    // A key that the document gave is followed further down; one that it did not
                    // give must hold an empty array, so an initial text left in by mistake fails
                    // here.
                    if (given.contains(member.key()))
                        nothingMore(given.at(member.key()), member.value(), at);
                    else EXPECT_EQ(member.value(), Json::array()) << at;
                }
            }
        };
    nothingMore(expected, omitted, "");
    EXPECT_LT(omitted.dump().size(), full.dump().size());

    WriteFile(dir_ / "omitted.json", omitted.dump());
    Create({"--data", "omitted.json", "-o", "again.dwf"});
    // This package is read without --omit-initial and compared with the full tree, so the texts
    // left out of the input must come back.
    EXPECT_EQ(RunJson({"read", "again.dwf"}), full);

    const Outcome compact = Run({"read", "--compact", "--omit-initial", "example.dwf"});
    ASSERT_EQ(compact.status, 0) << compact.err;
    // The first newline is also the last byte, so the output is a single line that ends in one.
    EXPECT_EQ(compact.out.find('\n'), compact.out.size() - 1);
    EXPECT_EQ(Json::parse(compact.out), omitted);
}

TEST_F(CliRead, ReadExtractsTheStoredFilesUnderTheirTitles) {
    const std::vector<std::string> entries = CreateExample();
    // The folder is made when its parent is there.
    fs::create_directories(dir_ / "out");
    const Json tree = RunJson({"read", "example.dwf", "--extract", "out/files"});
    // The paths begin with the folder as it was given to --extract, not with an absolute one, and
    // the list follows the order in which the files were stored.
    const Json expected = {{{"entry", entries[0]}, {"path", "out/files/bom.csv"}},
                           {{"entry", entries[1]}, {"path", "out/files/bracket-datasheet.txt"}}};
    EXPECT_EQ(tree.at("extracted"), expected);
    EXPECT_EQ(FileText(dir_ / "out/files/bom.csv"), FileText(kExamples + "/bom.csv"));
    EXPECT_EQ(FileText(dir_ / "out/files/bracket-datasheet.txt"),
              FileText(kExamples + "/bracket-datasheet.txt"));
}

TEST_F(CliRead, ReadNumbersTheFilesWhoseNamesClash) {
    struct Case {
        const char* stored;
        const char* extractedAs;
    };
    // The first file of a name keeps it and later ones count up from 2: the three notes.txt become
    // notes.txt, notes (2).txt and notes (3).txt. The number goes before the extension, or to the
    // end where there is none, and the leading dot of .profile does not start an extension. The
    // order of the cases matters, as they are attached in it.
    const Case cases[] = {
        {"a/notes.txt", "notes.txt"},     {"b/notes.txt", "notes (2).txt"},
        {"c/README", "README"},           {"d/README", "README (2)"},
        {"e/notes.txt", "notes (3).txt"}, {"f/.profile", ".profile"},
        {"g/.profile", ".profile (2)"},
    };
    std::vector<std::string> arguments = {"-o", "clash.dwf"};
    for (const Case& c : cases) {
        // Each file's content names its own path, so two files extracted under each other's names
        // would be noticed.
        WriteFile(dir_ / c.stored, std::string("content of ") + c.stored);
        arguments.insert(arguments.end(), {"--attach", c.stored});
    }
    Create(arguments);
    const Json tree = RunJson({"read", "clash.dwf", "--extract", "out"});
    const Json& extracted = tree.at("extracted");
    ASSERT_EQ(extracted.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(extracted[i].at("path"), std::string("out/") + cases[i].extractedAs);
        EXPECT_EQ(FileText(dir_ / "out" / cases[i].extractedAs),
                  std::string("content of ") + cases[i].stored);
    }
}

// A folder that holds the files already: --overwrite replaces them (a link itself, never
// what it leads to), --skip-existing leaves them and lists only what it extracted. Files of
// one package never replace each other.
TEST_F(CliRead, ReadReplacesOrSkipsTheFilesAFolderHasAlready) {
    for (const char* stored : {"a/notes.txt", "b/notes.txt", "a/plan.txt"})
        WriteFile(dir_ / stored, std::string("content of ") + stored);
    Create({"-o", "files.dwf", "--attach", "a/notes.txt", "--attach", "b/notes.txt", "--attach",
            "a/plan.txt"});
    WriteFile(dir_ / "outside.txt", "outside");
    // Takes two of the three names before each run: notes.txt as a plain file and plan.txt as a
    // link to a file outside the folder. notes (2).txt stays free. remove_all deletes the link and
    // not its target, so outside.txt lasts through all the runs.
    const auto prepare = [&] {
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
        WriteFile(dir_ / "out/notes.txt", "old notes");
        fs::create_symlink(dir_ / "outside.txt", dir_ / "out/plan.txt");
    };
    prepare();
    Json tree = RunJson({"read", "files.dwf", "--extract", "out", "--overwrite"});
    EXPECT_EQ(tree.at("extracted").size(), 3u);
    EXPECT_EQ(FileText(dir_ / "out/notes.txt"), "content of a/notes.txt");
    // The second notes.txt clashes with one of the same package, so it is numbered even with
    // --overwrite instead of replacing the first.
    EXPECT_EQ(FileText(dir_ / "out/notes (2).txt"), "content of b/notes.txt");
    // Reading plan.txt would follow a link and show the new content either way; only this check
    // and that of outside.txt tell replacing the link from writing through it.
    EXPECT_FALSE(fs::is_symlink(dir_ / "out/plan.txt"));
    EXPECT_EQ(FileText(dir_ / "out/plan.txt"), "content of a/plan.txt");
    EXPECT_EQ(FileText(dir_ / "outside.txt"), "outside");
    // Exactly the three extracted files are there, so nothing temporary was left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 3);

    prepare();
    tree = RunJson({"read", "files.dwf", "--extract", "out", "--skip-existing"});
    ASSERT_EQ(tree.at("extracted").size(), 1u);
    // The number comes from the clash within the package, not from what the folder holds:
    // b/notes.txt is notes (2).txt in this run too, and as that name is free it is the one file
    // extracted.
    EXPECT_EQ(tree.at("extracted")[0].at("path"), "out/notes (2).txt");
    EXPECT_EQ(FileText(dir_ / "out/notes.txt"), "old notes");
    EXPECT_TRUE(fs::is_symlink(dir_ / "out/plan.txt"));
    EXPECT_EQ(FileText(dir_ / "outside.txt"), "outside");

    // A folder of the name is never replaced; the failed run leaves the old files.
    prepare();
    // The link has to go first, since a folder cannot be made under a name that is taken by a link
    // to a file.
    fs::remove(dir_ / "out/plan.txt");
    fs::create_directories(dir_ / "out/plan.txt");
    const Outcome refused = Run({"read", "files.dwf", "--extract", "out", "--overwrite"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "plintary: cannot write out/plan.txt: Is a directory\n");
    // notes.txt precedes plan.txt in the package, yet it still has its old text: the failure over
    // plan.txt came before any file was put in place. The two names counted below are the old file
    // and the folder.
    EXPECT_EQ(FileText(dir_ / "out/notes.txt"), "old notes");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 2);
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

TEST_F(CliRead, ExtractWritesTheEntrysBytesToAFileOrStandardOutput) {
    std::string bytes;
    // Every byte value occurs, three times over, so a conversion of newlines or a stop at a zero
    // byte would change the result.
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    WriteFile(dir_ / "binary.bin", bytes);
    const std::vector<std::string> entries = Create({"--attach", "binary.bin", "-o", "binary.dwf"});
    ASSERT_EQ(entries.size(), 1u);

    const Outcome toFile = Run({"extract", "binary.dwf", entries[0], "-o", "copy.bin"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(FileText(dir_ / "copy.bin"), bytes);

    // Without -o the bytes go to standard output, with nothing added to them.
    const Outcome toOutput = Run({"extract", "binary.dwf", entries[0]});
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, bytes);
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());

    ExpectFailure({"extract", "binary.dwf", "TavroEDM\\absent.bin", "-o", "absent.bin"}, 1,
                  "File_Not_In_DWF (0x80040203): TavroEDM\\absent.bin");
    // A failed run must not leave an empty file under the name given with -o.
    EXPECT_FALSE(fs::exists(dir_ / "absent.bin"));
}

TEST_F(CliRead, InfoDescribesTheManifest) {
    const std::vector<std::string> entries = CreateExample();
    const Json info = RunJson({"info", "example.dwf"});
    EXPECT_EQ(info.at("header"), "(DWF V06.00)");

    std::vector<std::string> names;
    for (const Json& property : info.at("properties")) {
        names.push_back(property.at("name"));
        EXPECT_TRUE(property.at("value").is_string());
    }
    // Comparing the whole list fixes the order of the properties as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"DwfFrameworkVersion", "SourceProductVendor",
                                               "SourceProductName", "SourceProductVersion",
                                               "DwfProductVendor", "DwfProductVersion",
                                               "DwfToolkitVersion"}));
    ASSERT_EQ(info.at("interfaces").size(), 1u);
    EXPECT_EQ(info.at("interfaces")[0].at("name"), "ePlot");

    const Json& sections = info.at("sections");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].at("title"), "Initial Page for TavroEDM");
    EXPECT_EQ(sections[0].at("resources").size(), 4u);
    const Json& edm = sections[1];
    EXPECT_EQ(edm.at("type"), "TavroEDM");
    EXPECT_EQ(edm.at("source"), (Json{{"provider", "GorvexWrapper"}, {"href", "TavroEDM"}}));
    // The comparison is exact, so the resource may have no further keys, and these must come in
    // this order.
    const Json stored = {
        {"role", "Package File"}, {"mime", "Attachment File"}, {"href", entries[0]}};
    ASSERT_EQ(edm.at("resources").size(), 4u);
    // The stored files come first among the section's resources, in the order in which create
    // stored them.
    EXPECT_EQ(edm.at("resources")[0], stored);
    EXPECT_EQ(edm.at("resources")[1].at("href"), entries[1]);
}

TEST_F(CliRead, EveryCommandRefusesAFileThatIsNoPackage) {
    // The file starts with the header of a package, so it gets past a look at its first bytes and
    // is refused for the ZIP directory it lacks.
    WriteFile(dir_ / "text.dwf", "(DWF V06.00) but nothing after the header\n");
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"text.dwf",
         "FILE_OPEN_Error (0x80040204): text.dwf: not a ZIP archive (no end of its directory found)"},
        {"absent.dwf", "FILE_OPEN_Error (0x80040204): absent.dwf: No such file or directory"},
    };
    for (const Case& c : cases) {
        ExpectFailure({"read", c.file}, 1, c.message);
        ExpectFailure({"info", c.file}, 1, c.message);
        // The entry asked for is one that real packages have, so the failure is about the file and
        // not about the entry.
        ExpectFailure({"extract", c.file, "manifest.xml"}, 1, c.message);
    }
}

TEST_F(CliRead, AnotherProductsPackageCanBeInspectedButNotRead) {
    if (!HasPython()) GTEST_SKIP() << "no python3 to write the package with";
    // The script writes the header and then a ZIP archive behind it in the same open file.
    // Backslashes are escaped twice, for C++ and for Python: four of them here are one in the
    // entry name N\note.bin.
    const std::string script =
        "import sys, zipfile\nmanifest = ('<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" "
        "version=\"6.0\" objectId=\"M-1\">'\n  '<dwf:Interfaces><dwf:Interface objectId=\"I-1\" "
        "name=\"Viewer\" href=\"http://www.tavro.example/v\" />'\n  "
        "'</dwf:Interfaces><dwf:Properties>'\n  '<dwf:Property name=\"DwfFrameworkVersion\" "
        "value=\"2.1\" />'\n  '<dwf:Property name=\"SourceProductVendor\" value=\"Brightwater "
        "&amp; Sons\" type=\"string\" />'\n  '<dwf:Property name=\"SourceProductName\" "
        "value=\"Drafter\" />'\n  '<dwf:Property name=\"SourceProductVersion\" value=\"7\" />'\n  "
        "'<dwf:Property name=\"DwfProductVendor\" value=\"Brightwater\" />'\n  '<dwf:Property "
        "name=\"DwfProductVersion\" value=\"0.3\" />'\n  "
        "'</dwf:Properties><dwf:Sections><dwf:Section type=\"notes\" name=\"N\" "
        "title=\"Notes\">'\n  '<dwf:Source provider=\"Drafter\" dwf:href=\"N\" objectId=\"S-1\" "
        "/><dwf:Toc>'\n  '<dwf:Resource dwf:role=\"note\" dwf:mime=\"application/octet-stream\" "
        "dwf:href=\"N\\\\note.bin\" />'\n  "
        "'</dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>')\nwith open(sys.argv[1], 'wb') "
        "as package:\n    package.write(b'(DWF V06.00)')\n    with zipfile.ZipFile(package, 'w') "
        "as archive:\n        archive.writestr('manifest.xml', manifest)\n        "
        "archive.writestr('N\\\\note.bin', bytes(range(256)))\n";
    ASSERT_TRUE(RunPython(script, {"foreign.dwf"}));

    // read turns the package down although its manifest can be parsed; info and extract work on
    // the same file below.
    ExpectFailure({"read", "foreign.dwf"}, 1,
                  "Target_Dwf_File_Format_Not_Match_GorvexWrapper (0x80040217)");

    const Json info = RunJson({"info", "foreign.dwf"});
    // The second property of the manifest is also the second here, its &amp; is read as a plain &,
    // and the type it carries is kept.
    EXPECT_EQ(info.at("properties")[1], (Json{{"name", "SourceProductVendor"},
                                              {"value", "Brightwater & Sons"},
                                              {"type", "string"}}));
    EXPECT_EQ(
        info.at("interfaces"),
        (Json{{{"objectId", "I-1"}, {"name", "Viewer"}, {"href", "http://www.tavro.example/v"}}}));
    // The manifest writes some of these attributes with the dwf: prefix and some without; info
    // gives all their names without it.
    const Json section = {
        {"name", "N"},
        {"type", "notes"},
        {"title", "Notes"},
        {"source", {{"provider", "Drafter"}, {"href", "N"}, {"objectId", "S-1"}}},
        {"resources",
         {{{"role", "note"}, {"mime", "application/octet-stream"}, {"href", "N\\note.bin"}}}}};
    EXPECT_EQ(info.at("sections"), Json::array({section}));

    const Outcome extract = Run({"extract", "foreign.dwf", "N\\note.bin"});
    EXPECT_EQ(extract.status, 0) << extract.err;
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    EXPECT_EQ(extract.out, bytes);
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

TEST_F(CliRead, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // a.dwf is never created, and an absent package would give status 1 and a FILE_OPEN_Error.
    // Status 2 with these messages shows that the arguments are checked before a package is
    // opened.
    const Case cases[] = {
        {{"read"}, "read: missing PACKAGE"},
        {{"read", "a.dwf", "--extract"}, "--extract needs a value"},
        {{"extract", "a.dwf"}, "extract: missing ENTRY"},
        {{"extract", "a.dwf", "e", "-o", "x", "-o", "y"}, "-o given twice"},
        {{"info", "a.dwf", "b.dwf"}, "info: unexpected argument b.dwf"},
        {{"info", "--colour", "a.dwf"}, "info: unknown option --colour"},
    };
    for (const Case& c : cases) ExpectFailure(c.arguments, 2, c.message);
}

}  // namespace
