// Packages whose XML documents are small once deflated and huge or deep once inflated: each
// command that reads the document refuses it with the limit it passed, and leaves nothing
// behind. (What they cost in memory is measured by bench/hostile.sh; under the sanitizers
// a bound on memory would not hold, so the refusal is what is checked here.)
#include "cli/cli_process.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace CliTest;

const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";
const std::string kBomb = std::string(PLINTARY_SOURCE_DIR) + "/tests/cli/bomb.py";
const std::string kManifest = "manifest.xml";
const std::string kEdmDocument = "TavroEDM\\EDMdata.xml";
const std::string kDescriptor = "TavroEDM\\descriptor.xml";
const std::string kDepth =
    "the document nests elements deeper than the limit of 4096 (PLINTARY_MAX_XML_DEPTH)";
const std::string kValue =
    "an attribute value is longer than the limit of 1048576 bytes (PLINTARY_MAX_XML_VALUE)";

class CliHostileDocuments : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        if (!HasPython()) GTEST_SKIP() << "no python3";
        for (const char* file : {"assembly.json", "bom.csv", "bracket-datasheet.txt"})
            fs::copy_file(kExamples + "/" + file, dir_ / file);
        const Outcome created = Run({"create", "--data", "assembly.json", "-o", "example.dwf"});
        ASSERT_EQ(created.status, 0) << created.err;
    }

    // The example package with the entry made hostile, as NAME (see bomb.py).
    void Bomb(const std::string& name, const std::string& entry, const std::string& kind,
              size_t count, const std::string& attribute = "bomb") {
        const std::string command = "python3 " + Quote(kBomb) + " example.dwf " + Quote(entry) +
                                    " " + kind + " " + std::to_string(count) + " " + name + " " +
                                    attribute;
        ASSERT_EQ(RunPipeline(command).status, 0) << command;
        ASSERT_LT(fs::file_size(dir_ / name), 200u * 1024) << name;
    }
};

// Ten million nested elements, in the manifest and in the EDM document; a descriptor and a
// manifest with one value longer than the limit. The command line's failure names the entry
// and the limit; validate reports it as the entry's finding.
TEST_F(CliHostileDocuments, EachCommandRefusesTheDocumentWithTheLimitItPassed) {
    Bomb("deep-manifest.dwf", kManifest, "depth", 10000000);
    Bomb("deep-edm.dwf", kEdmDocument, "depth", 10000000);
    Bomb("long-descriptor.dwf", kDescriptor, "value", 2u << 20);
    Bomb("long-manifest.dwf", kManifest, "value", 2u << 20);
    extraEnvironment_ = "PLINTARY_MAX_XML_VALUE=1M";

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string entry;   // the failure's
        std::string reason;  // the failure's detail after the entry
    };
    std::vector<Case> cases;
    for (const auto& [package, entry, reason] :
         {std::tuple("deep-manifest.dwf", kManifest, kDepth),
          std::tuple("deep-edm.dwf", kEdmDocument, kDepth),
          std::tuple("long-manifest.dwf", kManifest, kValue)}) {
        cases.push_back({{"read", package}, 1, entry, reason});
        cases.push_back({{"table", "--of", "items", package}, 1, entry, reason});
        cases.push_back({{"diff", package, "example.dwf"}, 2, entry, reason});
        cases.push_back({{"validate", package}, 1, entry, reason});
    }
    for (const char* package : {"deep-manifest.dwf", "long-manifest.dwf"})
        cases.push_back({{"info", package}, 1, kManifest, package[0] == 'd' ? kDepth : kValue});
    cases.push_back({{"validate", "long-descriptor.dwf"}, 1, kDescriptor, kValue});
    cases.push_back(
        {{"read", "--extract", "files", "long-descriptor.dwf"}, 1, kDescriptor, kValue});

    for (const Case& c : cases) {
        const std::string what = c.arguments[0] + " " + c.arguments.back();
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
        if (c.arguments[0] == "validate") {
            EXPECT_NE(run.out.find("error " + c.entry + ": " + c.reason +
                                   " (Invalid_XML_Content_Error)\n"),
                      std::string::npos)
                << what << "\n"
                << run.out;
            EXPECT_EQ(run.err, "") << what;
        } else {
            EXPECT_EQ(run.err, "plintary: Invalid_XML_Content_Error (0x80040229): " + c.entry +
                                   ": " + c.reason + "\n")
                << what;
        }
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << what;
        EXPECT_FALSE(fs::exists(dir_ / "files")) << what;
    }
}

// The values of the EDM document are data: the value limit leaves them whole, where it
// refuses the same value in a descriptor.
TEST_F(CliHostileDocuments, TheEdmDocumentKeepsValuesLongerThanTheLimit) {
    Bomb("long-value.dwf", kEdmDocument, "value", 2u << 20, "description");
    extraEnvironment_ = "PLINTARY_MAX_XML_VALUE=1M";
    const Outcome read = Run({"read", "--compact", "long-value.dwf"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("\"description\":\"" + std::string(2u << 20, 'v') + "\""),
              std::string::npos);
}

}  // namespace
