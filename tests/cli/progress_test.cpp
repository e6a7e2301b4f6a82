// Progress on a terminal, through a pseudo-terminal: shown for large work while standard
// error is a terminal, never otherwise or with -q; and -v's list of files.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace CliTest;
using Json = nlohmann::json;

class CliProgress : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        if (!HasPython()) GTEST_SKIP() << "no python3 for a pseudo-terminal";
        WriteFile(dir_ / "large.bin", std::string(3 << 20, 'x'));
        std::string document = R"({"items": [)";
        for (int i = 0; i < 30; ++i)
            document +=
                std::string(i == 0 ? "" : ",") + R"({"itemID": "P-)" + std::to_string(i) + "\"}";
        WriteFile(dir_ / "edm.json", document + "]}");
    }

    // Runs the command with stderr on a terminal, and answers what the terminal showed.
    std::string Shown(const std::vector<std::string>& arguments, const std::string& minimum) {
        extraEnvironment_ = minimum.empty() ? "" : "PLINTARY_PROGRESS_MIN=" + minimum;
        const Outcome run = RunOnTerminal(arguments, false, true);
        EXPECT_EQ(run.status, 0) << run.terminal;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty());
        return run.terminal;
    }
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The line is rewritten in place and cleared at the end, so the terminal is left as it was.
TEST_F(CliProgress, LargeWorkShowsItsProgressOnATerminal) {
    const std::vector<std::string> create = {"create",    "--data", "edm.json", "--attach",
                                             "large.bin", "-o",     "large.dwf"};
    const std::string stored = Shown(create, "0");
    EXPECT_TRUE(Has(stored, "\rstoring files: 1.0 MiB of 3.0 MiB (33%)\033[K")) << stored;
    EXPECT_TRUE(Has(stored, "\rstoring files: 3.0 MiB of 3.0 MiB (100%)\033[K")) << stored;
    EXPECT_TRUE(Has(stored, "\rwriting EDM data: 30 of 30 items\033[K")) << stored;
    EXPECT_EQ(stored.substr(stored.size() - 4), "\r\033[K");

    const std::string read = Shown({"read", "large.dwf", "--extract", "files"}, "0");
    EXPECT_TRUE(Has(read, "\rreading EDM data: 30 items\033[K")) << read;
    EXPECT_TRUE(Has(read, "\rextracting files: 3.0 MiB of 3.0 MiB (100%)\033[K")) << read;
    const std::string extracted =
        Shown({"extract", "large.dwf", "TavroEDM\\EDMdata.xml", "-o", "edm.xml"}, "0");
    EXPECT_TRUE(Has(extracted, "\rextracting files: ")) << extracted;

    // One number sets both minimums, two set bytes and items.
    EXPECT_TRUE(Has(Shown({"read", "large.dwf"}, "1000000,29"), "reading EDM data: 30 items"));
    EXPECT_EQ(Shown({"read", "large.dwf"}, "1000000,30"), "");
    EXPECT_TRUE(Has(Shown(create, "3000000"), "storing files: "));
}

TEST_F(CliProgress, NoProgressForSmallWorkWithQuietOrOffATerminal) {
    const std::vector<std::string> create = {"create",    "--data", "edm.json", "--attach",
                                             "large.bin", "-o",     "large.dwf"};
    // 3 MiB and 30 items are below the minimums a user has.
    EXPECT_EQ(Shown(create, ""), "");
    EXPECT_EQ(Shown({"read", "large.dwf"}, ""), "");
    EXPECT_EQ(Shown({"-q", "read", "large.dwf"}, "0"), "");
    EXPECT_EQ(Shown({"create", "-q", "--attach", "large.bin", "-o", "large.dwf"}, "0"), "");
    extraEnvironment_ = "PLINTARY_PROGRESS_MIN=0";
    const Outcome offTerminal = Run(create);
    EXPECT_EQ(offTerminal.status, 0) << offTerminal.err;
    EXPECT_EQ(offTerminal.err, "");
}

// -v lists each file on stderr, terminal or not, as zip does; -q and -v together are refused.
TEST_F(CliProgress, VerboseListsEachFileStoredOrExtracted) {
    WriteFile(dir_ / "text.txt", std::string(1000, 'a'));
    const Outcome made = Run(
        {"-v", "create", "--attach", "text.txt", "--attach-record", "large.bin", "-o", "v.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const Json files = Json::parse(made.out).at("files");
    const std::string entry0 = files[0].at("entry");
    const std::string entry1 = files[1].at("entry");
    // 1,000 bytes of one letter deflate to a dozen or so.
    const std::string added = "adding: text.txt -> " + entry0 + " (deflated 9";
    EXPECT_EQ(made.err.substr(0, added.size()), added) << made.err;
    EXPECT_NE(made.err.find("%)\nadding: large.bin -> " + entry1 + " (deflated 100%)\n"),
              std::string::npos)
        << made.err;

    const Outcome read = Run({"read", "v.dwf", "--extract", "out", "--verbose"});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "extracting: " + entry0 + " -> out/text.txt\nextracting: " + entry1 +
                            " -> out/large.bin\n");
    const Outcome extract = Run({"extract", "-v", "v.dwf", entry0, "-o", "-"});
    EXPECT_EQ(extract.err, "extracting: " + entry0 + " -> standard output\n");
    EXPECT_EQ(extract.out, std::string(1000, 'a'));

    // With progress on a terminal, each listed line goes above the progress line.
    extraEnvironment_ = "PLINTARY_PROGRESS_MIN=0";
    const Outcome both =
        RunOnTerminal({"create", "-v", "--attach", "large.bin", "-o", "both.dwf"}, false, true);
    EXPECT_TRUE(Has(both.terminal, "\r\033[Kadding: large.bin -> ")) << both.terminal;

    const Outcome refused = Run({"-q", "create", "-v"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "plintary: -q and -v cannot be given together\n");
}

}  // namespace
