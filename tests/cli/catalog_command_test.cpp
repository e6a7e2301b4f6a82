// plintary catalog run as a separate process: a line per package, the exit status, and the
// catalogue's own failures; what it holds is tested with the catalogue (tests/catalog).
#include "cli/cli_process.h"

#include <string>
#include <vector>

namespace {

using namespace CliTest;

const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";

class CliCatalog : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        for (const char* file : {"assembly.json", "bom.csv", "bracket-datasheet.txt"})
            fs::copy_file(kExamples + "/" + file, dir_ / file);
        fs::create_directories(dir_ / "incoming" / "deeper");
        // The good package lies one folder deeper than the broken one, so a run on incoming
        // reaches it only with -r.
        const Outcome created =
            Run({"create", "--data", "assembly.json", "-o", "incoming/deeper/example.dwf"});
        ASSERT_EQ(created.status, 0) << created.err;
        // Has the header of a package and nothing usable after it, so it is picked up by its name
        // and then fails to load.
        WriteFile(dir_ / "incoming" / "broken.dwf", "(DWF V06.00)PK");
    }
};

TEST_F(CliCatalog, ReportsEachPackageAndFailsWhenAnyFailed) {
    // One failed package makes the status 1 although the other was loaded. The failure is reported
    // on standard output, in that package's line, and standard error stays empty.
    const Outcome first = Run({"catalog", "parts.db", "incoming", "-r", "-j", "1"});
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_EQ(first.err, "");
    const std::string broken = "incoming/broken.dwf: failed: ";
    // Only the start of the line is compared, as the reason after it is not fixed here.
    ASSERT_EQ(first.out.compare(0, broken.size(), broken), 0) << first.out;
    const std::string loaded = "incoming/deeper/example.dwf: ok\n";
    EXPECT_EQ(first.out.substr(first.out.size() - loaded.size()), loaded) << first.out;
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());

    // Without -r the folder's own files alone; the package seen before is skipped.
    const Outcome again = Run({"catalog", "parts.db", "incoming/deeper/example.dwf"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "incoming/deeper/example.dwf: skipped\n");
    const Outcome flat = Run({"catalog", "parts.db", "incoming/deeper"});
    EXPECT_EQ(flat.out, "incoming/deeper/example.dwf: skipped\n");
}

TEST_F(CliCatalog, RefusesBadArguments) {
    // Wrong arguments end with status 2, while failures during a run give 1. The value 2x shows
    // that -j must be a number as a whole, not merely begin with one.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"catalog"}, "plintary: catalog: missing DB\n"},
        {{"catalog", "parts.db"}, "plintary: catalog: missing PACKAGE\n"},
        {{"catalog", "-j", "0", "parts.db", "incoming"},
         "plintary: catalog: -j takes a number of workers from 1 to 4096, not 0\n"},
        {{"catalog", "-j", "2x", "parts.db", "incoming"},
         "plintary: catalog: -j takes a number of workers from 1 to 4096, not 2x\n"},
    };
    for (const auto& refused : cases) {
        const Outcome run = Run(refused.arguments);
        EXPECT_EQ(run.status, 2) << refused.err;
        EXPECT_EQ(run.err, refused.err);
        EXPECT_EQ(run.out, "");
    }
    // The last two cases name a database and a folder that would do, so the arguments must be
    // checked before the catalogue is opened, or an empty file would be left behind.
    EXPECT_FALSE(fs::exists(dir_ / "parts.db"));
}

TEST_F(CliCatalog, ACatalogueThatCannotBeOpenedIsNamedWithoutItsPassword) {
    const Outcome file = Run({"catalog", "no/such/parts.db", "incoming"});
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.out, "");
    // rfind with position 0 matches only at the start, which leaves the system's own reason at the
    // end open.
    EXPECT_EQ(
        file.err.rfind("plintary: FILE_OPEN_Error (0x80040204): cannot open no/such/parts.db: ", 0),
        0u)
        << file.err;

    const Outcome server =
        Run({"catalog", "postgresql://keeper:s3cret@%2Fno%2Fsuch%2Fsocket/parts", "incoming"});
    EXPECT_EQ(server.status, 1);
    EXPECT_EQ(server.err.find("s3cret"), std::string::npos) << server.err;
    // The message shows the socket folder decoded from its %2F form, along with the database name.
    EXPECT_NE(server.err.find("cannot open database parts on /no/such/socket: "), std::string::npos)
        << server.err;
}

}  // namespace
