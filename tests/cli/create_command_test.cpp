// plintary create, run as a separate process the way a user runs it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs plintary create through the shell and checks the package it makes, or its refusal and what
// it leaves behind. Run writes stdin, starts the program in the test's directory with its
// temporary directory set to temporary_, and gathers exit status, stdout and stderr into an
// Outcome. Successful runs are checked first through the JSON on stdout, then by reading the
// package with Python, where it is installed. Failed runs are checked for their message, for the
// absence of the output file and for an empty temporary directory. Tests assert the status before
// parsing stdout, which holds no JSON after a failure.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Within single quotes the shell takes each character literally, so only the quote itself needs
// care: it closes the string, adds an escaped quote and opens the string again. it's becomes
// 'it'\''s', and an empty string becomes '', which still counts as an argument.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that does not exist gives an empty string, so callers that must tell it from an empty
// file check for existence separately.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that is closed at the end of its statement, so the text is on disk
// before a process started next reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// True only if python3 starts and can import zipfile; a shell that finds no python3 returns a
// nonzero status too.
bool HasPython() { return std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0; }

const char* const kEntryPattern = "TavroEDM\\\\[0-9A-F]{32}\\.";

// Each test works in a directory of its own, which is also the temporary directory of the
// component, so that a package left behind there shows.
class CliCreate : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp writes the unique name over
        // the XXXXXX in place, so it needs this writable string, which afterwards holds the real
        // path.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plintary_cli_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        temporary_ = dir_ / "tmp";
        fs::create_directories(temporary_);
    }
    void TearDown() override {
        // The second removal matters when a test has moved temporary_ out of dir_, as
        // MovesThePackageAcrossFileSystems does. Otherwise the directory is already gone, which
        // remove_all does not treat as an error.
        fs::remove_all(dir_);
        fs::remove_all(temporary_);
    }

    const fs::path& TemporaryDirectory() const { return temporary_; }

    // The cd comes first, so relative names in the arguments and the three redirections resolve in
    // dir_. Arguments are quoted one by one and reach the program unchanged. A later run
    // overwrites the stream files of an earlier one, so their text is copied into the Outcome at
    // once.
    Outcome Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        // Written even when empty, so a program that reads stdin meets the end of the file instead
        // of waiting on a terminal.
        WriteFile(dir_ / "stdin", input);
        std::string command =
            "cd " + Quote(dir_.string()) + " && TMPDIR=" + Quote(TemporaryDirectory().string()) +
            " PLINTARY_REGISTRY=" + Quote((dir_ / "registry").string()) + " " + Quote(PLINTARY_CLI);
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        command += " <stdin >stdout 2>stderr";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS takes the 2 out. The -1 for an abnormal end equals none of the
        // statuses the tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(dir_ / "stdout"),
                FileText(dir_ / "stderr")};
    }

    bool TemporaryDirectoryIsEmpty() const { return fs::is_empty(TemporaryDirectory()); }

    // Reads the package with Python's zipfile, a reader of our own writer's output that
    // shares none of its code: every entry's CRC is checked; answers the entry names and
    // the EDM document.
    void ReadWithPython(const std::string& package, std::vector<std::string>& names,
                        std::string& document) {
        // A damaged entry makes the script exit with 1, and a missing EDMdata.xml raises an
        // exception, which also gives a nonzero status. The four backslashes shrink to two in the
        // Python source and to one in the entry name.
        const std::string script =
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "if z.testzip() is not None: sys.exit(1)\n"
            "open(sys.argv[2], 'w').write('\\n'.join(z.namelist()))\n"
            "open(sys.argv[3], 'wb').write(z.read('TavroEDM\\\\EDMdata.xml'))\n";
        WriteFile(dir_ / "read.py", script);
        const std::string command = "cd " + Quote(dir_.string()) + " && python3 read.py " +
                                    Quote(package) + " names.txt edm.xml";
        // ASSERT_EQ can only be used in a function returning void, so the results go back through
        // the reference parameters. On failure it leaves this function before either is filled,
        // and the calling test continues.
        ASSERT_EQ(std::system(command.c_str()), 0) << package;
        std::istringstream lines(FileText(dir_ / "names.txt"));
        // Names are appended in the order of the package's directory, so the caller has to pass an
        // empty vector.
        for (std::string line; std::getline(lines, line);) names.push_back(line);
        document = FileText(dir_ / "edm.xml");
    }

    fs::path dir_;
    fs::path temporary_;
};

// Collects one string member from each file object, in order. A missing member or one that is not
// a string throws, which the test framework reports as a failure.
std::vector<std::string> Field(const Json& files, const char* name) {
    std::vector<std::string> values;
    for (const Json& file : files) values.push_back(file.at(name).get<std::string>());
    return values;
}

TEST_F(CliCreate, TheExampleBecomesAPackageAtTheOutputPath) {
    const std::string examples = std::string(PLINTARY_SOURCE_DIR) + "/examples";
    const Outcome run = Run({"create", "--data", examples + "/assembly.json", "-o", "example.dwf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const Json result = Json::parse(run.out);
    // With "package" and "files" both read below, a size of 2 means the result has no other
    // member.
    EXPECT_EQ(result.size(), 2u);
    EXPECT_EQ(result.at("package"), "example.dwf");
    const Json& files = result.at("files");
    EXPECT_EQ(
        Field(files, "path"),
        (std::vector<std::string>{examples + "/bom.csv", examples + "/bracket-datasheet.txt"}));
    const std::vector<std::string> entries = Field(files, "entry");
    ASSERT_EQ(entries.size(), 2u);
    // Only the shape of the generated names is compared, together with the extension carried over
    // from the source file: bom.csv gives an entry ending in .csv.
    EXPECT_TRUE(std::regex_match(entries[0], std::regex(std::string(kEntryPattern) + "csv")))
        << entries[0];
    EXPECT_TRUE(std::regex_match(entries[1], std::regex(std::string(kEntryPattern) + "txt")))
        << entries[1];
    // The file begins with the 12 characters of the DWF header, directly followed by PK, the start
    // of a zip record.
    EXPECT_EQ(FileText(dir_ / "example.dwf").rfind("(DWF V06.00)PK", 0), 0u);
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());

    // Skipping ends the test here, but the checks above have already run and a failure among them
    // still counts.
    if (!HasPython()) GTEST_SKIP() << "no python3 to read the package with";
    std::vector<std::string> names;
    std::string document;
    ReadWithPython((dir_ / "example.dwf").string(), names, document);
    // Has to stop the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "manifest.xml");
    // Ties the three views together: an entry named in the JSON must be in the package, and the
    // EDM document must refer to it by the same name.
    for (const std::string& entry : entries) {
        EXPECT_NE(std::find(names.begin(), names.end(), entry), names.end()) << entry;
        EXPECT_NE(document.find("universalResourceID=\"" + entry + "\""), std::string::npos)
            << entry;
    }
    EXPECT_NE(document.find("<BillOfMaterialItem billOfMaterialItemID=\"AN-808\""),
              std::string::npos);
    EXPECT_NE(document.find("manufacturedBy=\"Kestrel Industrial Supply\""), std::string::npos);
}

// The document's files come first, in document order, resolved from the document's own
// directory; then the --attach files in command-line order, as given.
TEST_F(CliCreate, StoresTheDocumentsFilesThenTheAttachedOnes) {
    for (const char* name :
         {"data/first.txt", "data/parts/second.txt", "data/third.txt", "cli-a.txt", "cli-b.txt"})
        WriteFile(dir_ / name, name);
    // The item's bill of material comes before the item's own attachments, and the top-level
    // attachments come last, so first, second and third are expected in that order.
    WriteFile(dir_ / "data/edm.json", R"({
        "items": [{
            "billOfMaterial": [{"attachments": [{"file": "first.txt"}]}],
            "attachments": [{"file": "parts/second.txt", "universalResourceID": "kept-as-given"}]
        }],
        "attachments": [{"file": "third.txt"}]
    })");
    // cli-a.txt is given before --data on purpose: it must still come after the document's files,
    // so the position of --data among the options does not matter.
    const Outcome run = Run({"create", "--attach", "cli-a.txt", "--data", "data/edm.json",
                             "--attach", "cli-b.txt", "-o", "out.dwf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json files = Json::parse(run.out).at("files");
    // The document's files are reported with its directory in front: first.txt in data/edm.json
    // becomes data/first.txt. Attached files keep the name given on the command line.
    EXPECT_EQ(Field(files, "path"),
              (std::vector<std::string>{"data/first.txt", "data/parts/second.txt", "data/third.txt",
                                        "cli-a.txt", "cli-b.txt"}));

    if (!HasPython()) GTEST_SKIP() << "no python3 to read the package with";
    std::vector<std::string> names;
    std::string document;
    ReadWithPython((dir_ / "out.dwf").string(), names, document);
    const std::vector<std::string> entries = Field(files, "entry");
    const auto stored = std::find(names.begin(), names.end(), entries[0]);
    ASSERT_NE(stored, names.end());
    // The five entries must stand side by side in the package, in the order the JSON lists them,
    // not merely be present.
    EXPECT_EQ(std::vector<std::string>(stored, stored + 5), entries);
    // A universalResourceID given in the data replaces the generated one: the second file is
    // stored under its entry name but the document does not refer to it by that name. The third
    // has none of its own and gets its entry name.
    EXPECT_NE(document.find("universalResourceID=\"kept-as-given\""), std::string::npos);
    EXPECT_EQ(document.find("universalResourceID=\"" + entries[1] + "\""), std::string::npos);
    EXPECT_NE(document.find("universalResourceID=\"" + entries[2] + "\""), std::string::npos);
}

TEST_F(CliCreate, ReadsTheDocumentFromStandardInput) {
    WriteFile(dir_ / "note.txt", "a note");
    // The document has no directory of its own here, so note.txt is found in the directory the
    // program runs in.
    const Outcome run =
        Run({"create", "--data", "-"}, R"({"attachments": [{"file": "note.txt"}]})");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json result = Json::parse(run.out);
    EXPECT_EQ(Field(result.at("files"), "path"), std::vector<std::string>{"note.txt"});
    // Without -o the package stays where the component made it.
    const fs::path package = result.at("package").get<std::string>();
    EXPECT_EQ(package.parent_path(), TemporaryDirectory());
    EXPECT_TRUE(
        std::regex_match(package.filename().string(), std::regex("[0-9A-F]{32}_Gorvex\\.dwf")));
    EXPECT_TRUE(fs::exists(package));
}

TEST_F(CliCreate, MovesThePackageAcrossFileSystems) {
    struct stat work {
    }, memory{};
    // Needs two different devices, since a plain rename cannot move a file from one file system to
    // another. Where /dev/shm is absent or on the same device as dir_, this case cannot be set up.
    if (stat(dir_.c_str(), &work) != 0 || stat("/dev/shm", &memory) != 0 ||
        work.st_dev == memory.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string pattern = "/dev/shm/plintary_cli_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Run takes its TMPDIR from this member, so the package is made in /dev/shm and has to be
    // brought over to dir_. TearDown removes the new directory as well.
    temporary_ = pattern;
    WriteFile(dir_ / "note.txt", "a note");
    const Outcome run = Run({"create", "--attach", "note.txt", "-o", "out.dwf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileText(dir_ / "out.dwf").rfind("(DWF V06.00)PK", 0), 0u);
    // The package must be gone from where it was made, not just copied to the output path.
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

TEST_F(CliCreate, RefusesBadDataNamingThePlace) {
    struct Case {
        const char* document;
        const char* message;
    };
    // Places count from 0, so items[3] is the object after three empty ones. A key is judged by
    // where it stands: "file" is valid inside an attachment but unknown at the top level. The last
    // document breaks off after its 11th character, hence column 12, and its message names the
    // file because there is no place in the data to give.
    const Case cases[] = {
        {R"({"items": [{}, {}, {}, {"billOfMaterial": [{"itemQuantity": 4}]}]})",
         "items[3].billOfMaterial[0].itemQuantity: expected a string"},
        {R"({"items": [{"itemID": "A", "colour": "red"}]})", "items[0].colour: unknown key"},
        {R"({"file": "a.txt"})", "file: unknown key"},
        {R"({"attachments": {"file": "a.txt"}})", "attachments: expected an array"},
        {R"({"otherAttributes": [{"groupLabel": "G", "attributes": ["x"]}]})",
         "otherAttributes[0].attributes[0]: expected an object"},
        {R"({"items": [{"approvedManufacturerList": [{"alternateIdentifiers": [{"number": "1"}]}]}]})",
         "items[0].approvedManufacturerList[0].alternateIdentifiers[0].number: unknown key"},
        {R"({"attachments": [{"file": null}]})", "attachments[0].file: expected a string"},
        {"[]", "top level: expected an object"},
        {R"({"items": [)", "edm.json: parse error at line 1, column 12: "},
    };
    for (const Case& c : cases) {
        WriteFile(dir_ / "edm.json", c.document);
        const Outcome run = Run({"create", "--data", "edm.json", "-o", "out.dwf"});
        EXPECT_EQ(run.status, 2) << c.document;
        // One line, which begins with the message (the parser's own words may follow).
        EXPECT_EQ(run.err.rfind(std::string("plintary: ") + c.message, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.out, "");
        // All rows share the same output path, so a package written for one refused document would
        // make the later rows fail too.
        EXPECT_FALSE(fs::exists(dir_ / "out.dwf")) << c.document;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.document;
    }
}

TEST_F(CliCreate, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        const char* firstLine;
    };
    const Case cases[] = {
        {{}, "usage:"},
        {{"unpack"}, "plintary: unknown command unpack"},
        {{"create", "--data"}, "plintary: --data needs a value"},
        {{"create", "-o", "a.dwf", "-o", "b.dwf"}, "plintary: -o given twice"},
        {{"create", "--colour"}, "plintary: create: unknown option --colour"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.firstLine;
        // Compares the whole first line, not a part of it. Only that line is compared because the
        // usage printed for an empty command line goes on after it.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.firstLine;
    }
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("plintary create [--data EDM.json|-] [--attach FILE]... "
                            "[--attach-record FILE]... [-o OUT.dwf|-]"),
              std::string::npos);
}

// A failed run leaves nothing behind: no package at -o, none in the temporary directory.
TEST_F(CliCreate, AFailedRunReportsTheComponentsErrorAndLeavesNoPackage) {
    // The failing file is named inside the data, so the expected error gives its place,
    // items[0].attachments[0].file, before the path.
    WriteFile(dir_ / "edm.json", R"({"items": [{"attachments": [{"file": "absent.pdf"}]}]})");
    WriteFile(dir_ / "present.txt", "present");
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);  // opening it would wait for a writer
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // These command lines are well formed and fail in the work itself, hence status 1. In the
    // first row a good file precedes the missing one, so the failure comes after a usable
    // attachment. In the last the attachment is fine and only the destination cannot be written,
    // yet no package may stay in the temporary directory.
    const Case cases[] = {
        {{"create", "--attach", "present.txt", "--attach", "absent.txt", "-o", "out.dwf"},
         "FILE_OPEN_Error (0x80040204): absent.txt: No such file or directory"},
        {{"create", "--data", "edm.json", "-o", "out.dwf"},
         "FILE_OPEN_Error (0x80040204): items[0].attachments[0].file: absent.pdf: No such file or "
         "directory"},
        {{"create", "--attach", "folder", "-o", "out.dwf"},
         "FILE_OPEN_Error (0x80040204): folder: Is a directory"},
        {{"create", "--attach", "pipe", "-o", "out.dwf"},
         "FILE_OPEN_Error (0x80040204): pipe: not a regular file"},
        {{"create", "--attach", "present.txt", "-o", "absent/out.dwf"},
         "cannot write absent/out.dwf: No such file or directory"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        // Compares all of stderr, so an additional line of output would fail as well.
        EXPECT_EQ(run.err, std::string("plintary: ") + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "out.dwf"));
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.message;
    }
}

}  // namespace

namespace {

// The stored data of the one entry as long as the text, after checking that it reads back
// as the text: its hash, from Python's zipfile and the entry's local header.
const char kStoredDataHash[] =
    "import hashlib, struct, sys, zipfile\n"
    "text = open(sys.argv[1], 'rb').read()\n"
    "data = open(sys.argv[2], 'rb').read()\n"
    "z = zipfile.ZipFile(sys.argv[2])\n"
    "[info] = [i for i in z.infolist() if i.file_size == len(text)]\n"
    "if z.read(info) != text: sys.exit(1)\n"
    "names, extra = struct.unpack_from('<HH', data, info.header_offset + 26)\n"
    "start = info.header_offset + 30 + names + extra\n"
    "print(hashlib.sha256(data[start:start + info.compress_size]).hexdigest())\n";

}  // namespace

TEST_F(CliCreate, DeflatesInBlocksUnlessPlintaryThreadsSaysOtherwise) {
    if (!HasPython()) GTEST_SKIP() << "no python3 to read the package with";
    std::string text;
    // Adds numbered lines until the text has at least 3 MiB, that is 3145728 bytes.
    for (int i = 0; text.size() < (size_t(3) << 20); ++i)
        text += "line " + std::to_string(i) + " of a long text\n";
    WriteFile(dir_ / "long.txt", text);
    // The script hashes only the entry's compressed bytes, leaving out headers and names, so two
    // hashes differ only if the deflated data does.
    WriteFile(dir_ / "hash.py", kStoredDataHash);
    // Unset, the command line deflates in blocks, which are the same for any thread count;
    // 0 keeps one stream.
    std::vector<std::string> hashes;
    // The setting is put into the command unquoted, because "-u PLINTARY_THREADS" has to reach env
    // as two words. It removes a value that the test's own environment might carry.
    for (const char* setting :
         {"-u PLINTARY_THREADS", "PLINTARY_THREADS=1", "PLINTARY_THREADS=0"}) {
        SCOPED_TRACE(setting);
        // Builds its own command line because Run has no way to pass the setting. The && chain
        // lets the hash be taken only after a successful create, and the script itself fails if
        // the entry does not read back as the text, so one status covers all the steps.
        const std::string command = "cd " + Quote(dir_.string()) + " && env " + setting +
                                    " TMPDIR=" + Quote(TemporaryDirectory().string()) + " " +
                                    Quote(PLINTARY_CLI) +
                                    " create --attach long.txt -o out.dwf >stdout 2>stderr" +
                                    " && python3 hash.py long.txt out.dwf >hash.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << FileText(dir_ / "stderr");
        hashes.push_back(FileText(dir_ / "hash.txt"));
    }
    // The order follows the loop: unset, 1, then 0. A failed round ends the test, so three hashes
    // are present here. Unset and one thread must give identical bytes, while the single stream of
    // 0 must differ from them.
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(hashes[0], hashes[2]);
}
