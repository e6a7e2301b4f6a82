// Standard input and output where they make sense: packages read from pipes, packages and
// entries written to standard output, nothing binary onto a terminal, and a full disk
// under standard output reported as such.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace CliTest;
using Json = nlohmann::json;

class CliStreams : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        WriteFile(dir_ / "note.txt", "a note\n");
        const Outcome made = Run({"create", "--attach", "note.txt", "-o", "note.dwf"});
        ASSERT_EQ(made.status, 0) << made.err;
        entry_ = Json::parse(made.out).at("files")[0].at("entry");
        const Outcome read = Run({"read", "note.dwf"});
        ASSERT_EQ(read.status, 0) << read.err;
        tree_ = read.out;
        const Outcome info = Run({"info", "note.dwf"});
        ASSERT_EQ(info.status, 0) << info.err;
        info_ = info.out;
    }

    void ExpectClean(const Outcome& run, const std::string& what) {
        EXPECT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_EQ(run.err, "") << what;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << what;
    }

    std::string entry_;
    std::string tree_;
    std::string info_;
};

// "-" is standard input, a pipe or a file; a path that names a pipe is read as well.
TEST_F(CliStreams, PackagesAreReadFromPipesAndStandardInput) {
    struct Case {
        std::string script;
        std::string expected;
    };
    const std::string extract = "\"$PLINTARY\" extract - '" + entry_ + "'";
    const Case cases[] = {
        {"cat note.dwf | \"$PLINTARY\" read -", tree_},
        {"\"$PLINTARY\" read - < note.dwf", tree_},
        {"cat note.dwf | \"$PLINTARY\" read /dev/stdin", tree_},
        {"mkfifo fifo.dwf && (cat note.dwf > fifo.dwf &) && \"$PLINTARY\" read fifo.dwf", tree_},
        {"cat note.dwf | \"$PLINTARY\" info -", info_},
        {"cat note.dwf | " + extract, "a note\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunPipeline(c.script);
        ExpectClean(run, c.script);
        if (c.expected == info_) {
            // info tells the header and the manifest, which are the same whatever the path.
            EXPECT_EQ(Json::parse(run.out).at("sections"), Json::parse(info_).at("sections"))
                << c.script;
        } else {
            EXPECT_EQ(run.out, c.expected) << c.script;
        }
        fs::remove(dir_ / "fifo.dwf");
    }
    const Outcome notAPackage = RunPipeline("echo 'no package' | \"$PLINTARY\" read -");
    EXPECT_EQ(notAPackage.status, 1);
    EXPECT_EQ(notAPackage.err,
              "plintary: FILE_OPEN_Error (0x80040204): standard input: not a ZIP archive (no end "
              "of its directory found)\n");
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// diff reads either side, a package or a JSON document, from standard input or a pipe, as
// validate and table do; only one side can be standard input.
TEST_F(CliStreams, DiffReadsOneSideFromAPipeOrStandardInput) {
    WriteFile(dir_ / "note.json", tree_);
    struct Case {
        std::string script;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"cat note.dwf | \"$PLINTARY\" diff - note.dwf", 0, ""},
        {"\"$PLINTARY\" diff note.dwf - < note.json", 0, ""},
        {"cat note.json | \"$PLINTARY\" diff note.dwf -", 0, ""},
        {"bash -c '\"$PLINTARY\" diff <(cat note.dwf) note.json'", 0, ""},
        {"bash -c '\"$PLINTARY\" diff <(cat note.json) <(cat note.dwf)'", 0, ""},
        {"echo '{\"items\": [{\"itemID\": \"X\"}]}' | \"$PLINTARY\" diff - note.json", 1, ""},
        {"cat note.dwf | \"$PLINTARY\" diff - -", 2,
         "plintary: diff: only one of A and B can be - (standard input)\n"},
        {"echo '{\"items\": [' | \"$PLINTARY\" diff - note.dwf", 2,
         "plintary: standard input: parse error at line 2, column 1: syntax error while parsing "
         "value - unexpected end of input; expected '[', '{', or a literal\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunPipeline(c.script);
        EXPECT_EQ(run.status, c.status) << c.script << ": " << run.err;
        EXPECT_EQ(run.err, c.err) << c.script;
        if (c.status == 0) {
            EXPECT_EQ(run.out, "") << c.script;
        }
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.script;
    }
}

// A relative "file" is taken from the document's folder, or from the working folder when
// the document comes through a pipe, whose /dev/fd path has no folder of its own.
TEST_F(CliStreams, APipedDocumentsFilesAreTakenFromTheWorkingFolder) {
    WriteFile(dir_ / "note.txt", "a note");
    WriteFile(dir_ / "docs/note.txt", "the document's note");
    WriteFile(dir_ / "docs/edm.json", R"({"attachments": [{"file": "note.txt"}]})");
    struct Case {
        std::string script;
        std::string path;
    };
    const Case cases[] = {
        {"\"$PLINTARY\" create --data docs/edm.json -o out.dwf", "docs/note.txt"},
        {"bash -c '\"$PLINTARY\" create --data <(cat docs/edm.json) -o out.dwf'", "note.txt"},
        {"cat docs/edm.json | \"$PLINTARY\" create --data /dev/stdin -o out.dwf", "note.txt"},
        {"cat docs/edm.json | \"$PLINTARY\" create --data - -o out.dwf", "note.txt"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunPipeline(c.script);
        ASSERT_EQ(run.status, 0) << c.script << ": " << run.err;
        EXPECT_EQ(Json::parse(run.out).at("files")[0].at("path"), c.path) << c.script;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << c.script;
    }
    const Outcome strict =
        RunPipeline("bash -c '\"$PLINTARY\" create --strict --data <(cat docs/edm.json)'");
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.err,
              "plintary: create --strict reads the document twice: give it as a file\n");
}

// -o - and a path naming standard output write the package there, and print no result.
TEST_F(CliStreams, CreateWritesThePackageToStandardOutput) {
    for (const char* script : {"\"$PLINTARY\" create --attach note.txt -o - > piped.dwf",
                               "\"$PLINTARY\" create --attach note.txt -o /dev/stdout > piped.dwf",
                               "\"$PLINTARY\" create --attach note.txt -o - | cat > piped.dwf",
                               "\"$PLINTARY\" create --attach note.txt -o piped.dwf > piped.dwf"}) {
        fs::remove(dir_ / "piped.dwf");
        fs::remove_all(dir_ / "files");
        const Outcome run = RunPipeline(script);
        ExpectClean(run, script);
        EXPECT_EQ(run.out, "") << script;
        const std::string package = FileText(dir_ / "piped.dwf");
        EXPECT_EQ(package.rfind("(DWF V06.00)PK", 0), 0u) << script;
        const Outcome read = Run({"read", "piped.dwf", "--extract", "files"});
        EXPECT_EQ(read.status, 0) << script << ": " << read.err;
        EXPECT_EQ(FileText(dir_ / "files/note.txt"), "a note\n") << script;
    }
}

// As gzip does, extract writes no entry onto a terminal unless -o says so.
TEST_F(CliStreams, ExtractWritesNoEntryOntoATerminal) {
    if (!HasPython()) GTEST_SKIP() << "no python3 for a pseudo-terminal";
    const Outcome refused = RunOnTerminal({"extract", "note.dwf", entry_}, true, false);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("extract: not writing an entry to a terminal"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("-o -"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.terminal, "");

    const Outcome forced = RunOnTerminal({"extract", "note.dwf", entry_, "-o", "-"}, true, false);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.terminal, "a note\r\n");  // the terminal's line discipline adds the CR
    // JSON is text: read prints it on a terminal as anywhere.
    const Outcome tree = RunOnTerminal({"read", "note.dwf"}, true, false);
    EXPECT_EQ(tree.status, 0) << tree.err;
    EXPECT_NE(tree.terminal.find("\"documentID\""), std::string::npos);
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// Every command that writes standard output says when it could not, and leaves nothing.
TEST_F(CliStreams, AFullDiskUnderStandardOutputIsAFailure) {
    const std::vector<std::vector<std::string>> commands = {
        {"read", "note.dwf"},
        {"read", "note.dwf", "--extract", "files"},
        {"info", "note.dwf"},
        {"create", "--attach", "note.txt"},
        {"create", "--attach", "note.txt", "-o", "-"},
        {"extract", "note.dwf", entry_},
        {"--version"},
        {"help", "create"},
        {"read", "--help"},
    };
    for (const std::vector<std::string>& command : commands) {
        const Outcome run = Run(command, "", "/dev/full");
        EXPECT_EQ(run.status, 1) << command[0];
        EXPECT_EQ(run.err, "plintary: cannot write standard output: No space left on device\n")
            << command[0];
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << command[0];
    }
    // What read --extract copied out goes with the failed run, its folder too.
    EXPECT_FALSE(fs::exists(dir_ / "files"));
}

// A reader that goes away ends the writer quietly, as it would a program of the pipeline.
TEST_F(CliStreams, AClosedPipeEndsTheRunQuietly) {
    // More than a pipe holds, and no deflate makes it less.
    std::string noise(1 << 20, '\0');
    uint32_t state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    WriteFile(dir_ / "noise.bin", noise);
    // Two revisions that differ in every one of more items than a pipe holds lines of.
    std::string before = "{\"items\": [", after = before;
    for (int i = 0; i < 5000; ++i) {
        const std::string item = "{\"itemID\": \"P-" + std::to_string(i) + "\", \"revisionID\": ";
        before += (i ? "," : "") + item + "\"A\"}";
        after += (i ? "," : "") + item + "\"B\"}";
    }
    WriteFile(dir_ / "before.json", before + "]}");
    WriteFile(dir_ / "after.json", after + "]}");
    for (const char* command : {"create --attach noise.bin -o -", "diff before.json after.json",
                                "diff --json before.json after.json"}) {
        const Outcome run = RunPipeline("(\"$PLINTARY\" " + std::string(command) +
                                        "; echo $? > status) | head -c 1 > /dev/null");
        EXPECT_EQ(run.err, "") << command;
        EXPECT_EQ(FileText(dir_ / "status"), "141\n") << command;  // ended by SIGPIPE
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << command;
    }
}

}  // namespace
