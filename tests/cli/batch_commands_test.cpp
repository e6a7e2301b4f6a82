// validate and table over many packages: a folder's packages (and its folders' with -r),
// each part of the output named by its package, in the order named whatever the workers.
#include "cli/cli_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace CliTest;
using Json = nlohmann::json;

// An item whose description holds what a CSV or TSV field must quote or escape.
const char* const kAwkward =
    R"({"items": [{"itemID": "Q-1", "description": "two\r\nlines, \"quoted\"\tand a tab"}]})";

class CliBatch : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        WriteFile(dir_ / "awkward.json", kAwkward);
        fs::create_directories(dir_ / "batch" / "sub");
        for (const char* name : {"batch/a.dwf", "batch/sub/b.dwf", "batch/odd, name.dwf"}) {
            const Outcome made = Run({"create", "--data", "awkward.json", "-o", name});
            ASSERT_EQ(made.status, 0) << made.err;
        }
    }

    // The table of one package, each row after its package's field; the header too when
    // asked.
    std::string Prefixed(const std::string& package, const std::string& field,
                         const std::string& format, bool header) {
        const Outcome one = Run({"table", "--of", "items", "--format", format, package});
        EXPECT_EQ(one.status, 0) << one.err;
        const std::string end = format == "csv" ? "\r\n" : "\n";
        const char separator = format == "csv" ? ',' : '\t';
        std::string text = one.out;
        const size_t headerEnd = text.find(end) + end.size();
        std::string rows = text.substr(headerEnd);
        std::string out = header ? "package" + std::string(1, separator) + text.substr(0, headerEnd)
                                 : std::string();
        // Each package here has one row.
        return out + field + separator + rows;
    }
};

TEST_F(CliBatch, TableOfAFolderHasAPackageColumnAndOneHeader) {
    WriteFile(dir_ / "batch" / "broken.dwf", "(DWF V06.00)");
    for (const std::string format : {"csv", "tsv"}) {
        const std::string expected =
            Prefixed("batch/a.dwf", "batch/a.dwf", format, true) +
            Prefixed("batch/odd, name.dwf",
                     format == "csv" ? "\"batch/odd, name.dwf\"" : "batch/odd, name.dwf", format,
                     false) +
            Prefixed("batch/sub/b.dwf", "batch/sub/b.dwf", format, false);
        for (const std::string workers : {"1", "4"}) {
            const Outcome run =
                Run({"table", "--of", "items", "--format", format, "-r", "-j", workers, "batch"});
            EXPECT_EQ(run.status, 1) << format;
            EXPECT_EQ(run.out, expected) << format << " -j " << workers;
            EXPECT_EQ(run.err.rfind("plintary: batch/broken.dwf: failed: ", 0), 0u) << run.err;
        }
    }
    // Without -r, the folder's own packages alone.
    const Outcome flat = Run({"table", "--of", "items", "batch/sub", "batch/a.dwf"});
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(flat.out.find("batch/sub/b.dwf,"), flat.out.find("\r\n") + 2) << flat.out;
}

TEST_F(CliBatch, ValidateNamesEachPackageOfItsFindings) {
    const Outcome clean = Run({"validate", "batch", "-r"});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "");

    WriteFile(dir_ / "batch" / "broken.dwf", "not a package");
    const Outcome broken = Run({"validate", "batch", "-r", "-j", "2"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out.rfind("batch/broken.dwf: error batch/broken.dwf: ", 0), 0u) << broken.out;

    const Outcome json = Run({"validate", "--json", "batch/a.dwf", "batch/broken.dwf"});
    EXPECT_EQ(json.status, 1);
    const Json list = Json::parse(json.out);
    ASSERT_EQ(list.size(), 2u) << json.out;
    EXPECT_EQ(list[0]["package"], "batch/a.dwf");
    EXPECT_TRUE(list[0]["findings"].empty());
    EXPECT_EQ(list[1]["package"], "batch/broken.dwf");
    EXPECT_EQ(list[1]["findings"][0]["severity"], "error");
}

}  // namespace
