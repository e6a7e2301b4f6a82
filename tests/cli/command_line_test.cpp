// The command line's arguments as people type them: help in every form, GNU option
// syntax, and the refusals, each naming what is wrong.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace CliTest;
using Json = nlohmann::json;

// Starts the program once for each argument list and checks its exit status, stdout and stderr.
// Most tests hold a table of Case rows; a row passes through the fixture's Run and then
// ExpectCase, which searches stdout or stderr depending on the expected status. Status 2 stands
// for a refused command line or bad EDM data, and 1 for a request that was understood but failed.
// Runs within one test share dir_, so files written there, and packages made by an earlier run,
// can be named by relative path.
class CliArguments : public CliProcess {};

// One row of a table. Each argument reaches the program as one word, even an empty one. The words
// are searched for separately, so their order in the output is not checked.
struct Case {
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> words;  // all in the output: stdout for status 0, stderr otherwise
};

// Uses EXPECT rather than ASSERT, so a failing row is reported and the caller's loop goes on with
// the next. The joined line serves the failure messages only.
void ExpectCase(const Case& c, const Outcome& run) {
    std::string line;
    for (const std::string& argument : c.arguments) line += " " + argument;
    EXPECT_EQ(run.status, c.status) << line << "\n" << run.err;
    const std::string& said = c.status == 0 ? run.out : run.err;
    for (const std::string& word : c.words)
        EXPECT_NE(said.find(word), std::string::npos) << line << ": " << said;
    // The run without arguments also ends with 2 but prints the usage, so it cannot pass these
    // checks and HelpInEveryForm checks it by hand.
    if (c.status == 2) {
        // One line, which names the program.
        EXPECT_EQ(run.err.rfind("plintary: ", 0), 0u) << line << ": " << run.err;
        // The first newline must also be the last character: for "ab\n" both sides are 2. Empty
        // text would pass here, since npos equals size() - 1 wrapped around, but the prefix check
        // above fails on it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << line << ": " << run.err;
        EXPECT_EQ(run.out, "") << line;
    }
}

TEST_F(CliArguments, HelpInEveryForm) {
    const std::vector<std::string> program = {"usage:",       "plintary create", "plintary read",
                                              "Commands:",    "Global options",  "-q, --quiet",
                                              "-v, --verbose"};
    const std::vector<std::string> read = {"usage: plintary read", "--extract=DIR",
                                           "Output:", "Global options"};
    // Help wins over the rest of the command line: absent.dwf does not exist and extract gets
    // three arguments, yet both rows expect status 0. "--he" is accepted as an abbreviation of
    // --help. Only the help command itself is strict about what follows it.
    const Case cases[] = {
        {{"--help"}, 0, program},
        {{"-h"}, 0, program},
        {{"help"}, 0, program},
        {{"help", "read"}, 0, read},
        {{"read", "--help"}, 0, read},
        {{"read", "-h"}, 0, read},
        {{"read", "absent.dwf", "--he"}, 0, read},
        {{"-h", "read"}, 0, read},
        {{"extract", "-h", "one", "two", "three"},
         0,
         {"usage: plintary extract", "-o, --output=OUT"}},
        {{"create", "--help"},
         0,
         {"--data=EDM.json|-", "--attach=FILE", "May be given more than once", "-o, --output",
          "\"package\": PATH"}},
        {{"info", "--help"}, 0, {"usage: plintary info PACKAGE", "\"header\""}},
        {{"help", "unpack"}, 2, {"help: unknown command unpack"}},
        {{"help", "read", "create"}, 2, {"help: unexpected argument create"}},
    };
    for (const Case& c : cases) ExpectCase(c, Run(c.arguments));
    // Without arguments the usage goes to stderr, as a refusal.
    const Outcome bare = Run({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err.rfind("usage:\n", 0), 0u);
    EXPECT_EQ(bare.out, "");
}

TEST_F(CliArguments, RefusalsNameWhatIsWrong) {
    // "--att" begins two options and is refused, while "--out" begins one and is reported under
    // its full name, --output. For a repeated option the message uses the spelling of the second
    // occurrence. No a.dwf is written, so rows that name it must be refused for their arguments,
    // not for a package that cannot be opened.
    const Case cases[] = {
        {{"unpack"}, 2, {"unknown command unpack"}},
        {{"create", "--colour"}, 2, {"create: unknown option --colour"}},
        {{"create", "--colour=red"}, 2, {"create: unknown option --colour"}},
        {{"create", "-z"}, 2, {"create: unknown option -z"}},
        {{"create", "--att", "note.txt"},
         2,
         {"create: ambiguous option --att (--attach, --attach-record)"}},
        {{"read", "--compact=yes", "a.dwf"}, 2, {"--compact takes no value"}},
        {{"--colour", "create"}, 2, {"unknown option --colour"}},
        {{"--ver"}, 2, {"ambiguous option --ver (--verbose, --version)"}},
        {{"-qv", "read", "a.dwf"}, 2, {"-q and -v cannot be given together"}},
        {{"create", "--data"}, 2, {"--data needs a value"}},
        {{"create", "--data="}, 2, {"--data needs a value"}},
        {{"create", "--data", ""}, 2, {"--data needs a value"}},
        {{"create", "-o"}, 2, {"-o needs a value"}},
        {{"create", "--out"}, 2, {"--output needs a value"}},
        {{"create", "-o", "a.dwf", "--output=b.dwf"}, 2, {"--output given twice"}},
        {{"create", "-oa.dwf", "-ob.dwf"}, 2, {"-o given twice"}},
        {{"read", "--help=yes"}, 2, {"--help takes no value"}},
        {{"read"}, 2, {"read: missing PACKAGE"}},
        {{"read", "a.dwf", "b.dwf"}, 2, {"read: unexpected argument b.dwf"}},
        {{"extract", "a.dwf"}, 2, {"extract: missing ENTRY"}},
        {{"info"}, 2, {"info: missing PACKAGE"}},
        {{"version", "now"}, 2, {"version: unexpected argument now"}},
        {{"table", "a.dwf"}, 2, {"table: missing --of"}},
        {{"read", "--overwrite", "a.dwf"}, 2, {"read: --overwrite needs --extract"}},
        {{"read", "--extract", "x", "--overwrite", "--skip-existing", "a.dwf"},
         2,
         {"read: --overwrite and --skip-existing exclude each other"}},
    };
    for (const Case& c : cases) {
        ExpectCase(c, Run(c.arguments));
        // TMPDIR of the run points at this directory, so a package begun before the refusal and
        // left there would show.
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
}

// A slip of the fingers in a command, an option, a value with choices or a key of the EDM
// data is answered with the nearest valid name, from the same description that parses them.
TEST_F(CliArguments, AMisspeltNameIsAnsweredWithTheNearestOne) {
    // Both keys are close to valid ones: itemId differs from itemID in case alone, and groupLable
    // has two letters swapped. The expected messages also give the key's place in the data,
    // counted from 0.
    WriteFile(dir_ / "misspelt.json", R"({"items": [{"itemId": "A-1"}]})");
    WriteFile(dir_ / "group.json", R"({"otherAttributes": [{"groupLable": "g"}]})");
    // With a single dash, "-quiet" is read as a cluster of short options: q is accepted and u is
    // the first unknown one, so no long name is suggested.
    const Case cases[] = {
        {{"raed", "a.dwf"}, 2, {"unknown command raed (did you mean read?)"}},
        {{"help", "tabel"}, 2, {"help: unknown command tabel (did you mean table?)"}},
        {{"read", "--omit-inital", "a.dwf"},
         2,
         {"read: unknown option --omit-inital (did you mean --omit-initial?)"}},
        {{"-quiet", "read"}, 2, {"unknown option -u"}},
        {{"--verbsoe", "read"}, 2, {"unknown option --verbsoe (did you mean --verbose?)"}},
        {{"table", "--of", "bomm", "a.dwf"}, 2, {"table: unknown --of bomm (did you mean bom?)"}},
        {{"table", "--of", "items", "--format", "tvs", "a.dwf"},
         2,
         {"table: unknown --format tvs (did you mean tsv?)"}},
        {{"create", "--data", "misspelt.json"},
         2,
         {"items[0].itemId: unknown key (did you mean itemID?)"}},
        {{"create", "--data", "group.json"},
         2,
         {"otherAttributes[0].groupLable: unknown key (did you mean groupLabel?)"}},
    };
    for (const Case& c : cases) {
        ExpectCase(c, Run(c.arguments));
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    }
    // Nothing is offered for a name that is near none.
    for (const std::vector<std::string>& far : std::vector<std::vector<std::string>>{
             {"unpack"}, {"table", "--of", "rows", "a.dwf"}, {"read", "--colour", "a.dwf"}}) {
        const Outcome run = Run(far);
        EXPECT_EQ(run.status, 2) << far[0];
        // ExpectCase can only demand text that is present, so the absence of a suggestion is
        // checked here.
        EXPECT_EQ(run.err.find("did you mean"), std::string::npos) << run.err;
    }
}

// --opt=value, -oVALUE, options after the arguments, abbreviations, and -- before an
// argument that begins with a dash.
TEST_F(CliArguments, OptionsTakeTheirValuesInTheGnuWays) {
    WriteFile(dir_ / "note.txt", "a note");
    // The same request in three spellings, each with its own package name, so that the existence
    // checks below show that each form of the output option was obeyed.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"create", "--attach=note.txt", "--output=one.dwf"},
             {"create", "-otwo.dwf", "--attach", "note.txt"},
             {"create", "--attach", "note.txt", "-o", "three.dwf"}}) {
        const Outcome run = Run(arguments);
        // Stops the test here, because parsing the empty stdout of a failed run would throw and
        // hide the program's own message.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Json::parse(run.out).at("files").size(), 1u);
    }
    for (const char* package : {"one.dwf", "two.dwf", "three.dwf"})
        EXPECT_TRUE(fs::exists(dir_ / package));

    // "--ext" abbreviates --extract and takes the next word as its value, although it follows the
    // package argument. The test does not create the directory "files"; the run has to.
    const Outcome after = Run({"read", "one.dwf", "--ext", "files"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(FileText(dir_ / "files/note.txt"), "a note");
    // After --, "-o" is an entry name, which the package does not have.
    const Outcome dashed = Run({"extract", "one.dwf", "--", "-o"});
    // Status 1, not 2: the arguments were accepted and the lookup in the package failed.
    EXPECT_EQ(dashed.status, 1);
    EXPECT_EQ(dashed.err, "plintary: File_Not_In_DWF (0x80040203): -o\n");
}

// regex_match has to cover the whole output, so an extra line fails the test. Only the program's
// own version may vary; the format, DwfProductVersion and type library numbers are fixed in the
// pattern, and a change to one of them needs a change here.
TEST_F(CliArguments, VersionTellsItsThreeVersionsApart) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--version"}, {"version"}, {"read", "--version"}}) {
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(
            std::regex_match(run.out, std::regex("plintary "
                                                 "[0-9]+\\.[0-9]+\\.[0-9]+\npackage "
                                                 "format: DWF V06\\.00, DwfProductVersion "
                                                 "0\\.3\ntype library: PlintaryLib 0\\.2\n")))
            << run.out;
    }
}

}  // namespace
