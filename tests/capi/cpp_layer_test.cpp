// The header-only C++ layer (plintary/plintary.hpp): failures as plintary::Error with the C
// entry's code, message and detail; a callback's own exception thrown again from the call,
// with the run stopped and nothing left behind.
#include <plintary/plintary.hpp>

#include "capi/capi_test_support.h"
#include "cli/cli_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;

// The type is unrelated to plintary::Error, so catching it shows that the callback's own exception
// came out of the call. The number tells which callback threw: 1 for progress, 2 for the writer.
struct Stop {
    int where;
};

class CppLayer : public CEntryTest::InOwnFolder {
protected:
    // The base class goes first because the relative name "a.dwf" needs the test's own folder as
    // the working directory.
    void SetUp() override {
        InOwnFolder::SetUp();
        std::string items = R"({"items": [)";
        // The cancelling callback refuses once done reaches 1000, so the data must be large enough
        // for a run to report that much.
        for (int i = 0; i < 1200; ++i)
            items += std::string(i ? "," : "") + R"({"itemID": "P-)" + std::to_string(i) + R"("})";
        data_ = items + "]}";
        const plintary::Source source = plintary::Source::text(data_);
        plintary::create(&source, {}, "a.dwf");
    }

    // A member, so that the text outlives each Source the tests build from it.
    std::string data_;
};

TEST_F(CppLayer, FailuresAreErrorsWithTheCEntrysCodeMessageAndDetail) {
    try {
        plintary::read("absent.dwf");
        FAIL() << "no exception";
    } catch (const plintary::Error& error) {
        EXPECT_EQ(error.code(), PLINTARY_E_FILE_OPEN_Error);
        EXPECT_EQ(error.message(), "FILE_OPEN_Error");
        EXPECT_STREQ(error.what(), "FILE_OPEN_Error");
        EXPECT_EQ(error.detail(), "absent.dwf: No such file or directory");
    }
    plintary::Options options;
    // An unknown option name fails in set itself, before any run. The same object then goes to
    // table without an "of", and that failure's message must begin with the option's name.
    EXPECT_THROW(options.set("colour", "red"), plintary::Error);
    try {
        plintary::table("a.dwf", plintary::Sink::path("t.csv"), options);
        FAIL() << "no exception";
    } catch (const plintary::Error& error) {
        EXPECT_EQ(error.code(), E_INVALIDARG);
        EXPECT_EQ(error.message().rfind("of:", 0), 0u) << error.message();
    }
    // A call refused for its options must not leave the destination file behind.
    EXPECT_FALSE(fs::exists(dir_ / "t.csv"));
}

TEST_F(CppLayer, TheAbilitiesAnswerAndStream) {
    std::string table;
    plintary::table("a.dwf", plintary::Sink::string(table),
                    std::move(plintary::Options().set("of", "items")));
    EXPECT_EQ(table.rfind("itemID,", 0), 0u) << table.substr(0, 80);
    std::string changes;
    // A package compared with itself has no differences, so diff answers false, with "flat" as
    // without it.
    EXPECT_FALSE(plintary::diff("a.dwf", "a.dwf", plintary::Sink::string(changes)));
    EXPECT_FALSE(plintary::diff("a.dwf", "a.dwf", plintary::Sink::string(changes),
                                std::move(plintary::Options().set("flat", "1"))));
    std::string page;
    plintary::view("a.dwf", plintary::Sink::string(page));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page.substr(0, 80);
    // The search starts 16 characters before the end, so the 7-character closing tag may have at
    // most 9 characters after it. A page cut short fails here.
    EXPECT_NE(page.find("</html>", page.size() - 16), std::string::npos) << page.substr(0, 80);
    plintary::Options compact;
    compact.set("compact", "1").set("omit-initial", "1");
    const std::string tree = plintary::read("a.dwf", compact);
    EXPECT_EQ(
        tree.rfind(R"({"otherAttributes":[],"items":[{"itemID":"P-0","otherAttributes":[]},)", 0),
        0u)
        << tree.substr(0, 80);
    std::string findings;
    // The attachment names a file that does not exist, and this is the one thing validate has to
    // count.
    EXPECT_EQ(plintary::validate(plintary::Source::text(R"({"items": [{"itemID": "X",
        "attachments": [{"file": "absent.pdf"}]}]})"),
                                 plintary::Sink::string(findings)),
              1u);
}

// A progress callback that answers false, or throws, and a writer that throws: each stops
// the run; what the callback threw comes out of the call, else the cancel as an Error.
TEST_F(CppLayer, ACallbacksAnswerOrExceptionStopsTheRun) {
    plintary::Options cancelling;
    cancelling.on_progress([](plintary::Progress, uint64_t done, uint64_t) { return done < 1000; });
    const plintary::Source source = plintary::Source::text(data_);
    try {
        plintary::create(&source, {}, "cancelled.dwf", cancelling);
        FAIL() << "no exception";
    } catch (const plintary::Error& error) {
        EXPECT_EQ(error.code(), PLINTARY_E_User_Requested_Abort);
        EXPECT_NE(error.detail().find("cancelled"), std::string::npos) << error.detail();
    }

    plintary::Options throwing;
    throwing.on_progress([](plintary::Progress, uint64_t done, uint64_t) -> bool {
        // Calls with done at 0 pass, so the exception comes only after the run has reported some
        // progress.
        if (done > 0) throw Stop{1};
        return true;
    });
    EXPECT_THROW(plintary::create(&source, {}, "cancelled.dwf", throwing), Stop);
    EXPECT_THROW(plintary::read("a.dwf", plintary::Sink::path("tree.json"), throwing), Stop);

    const plintary::Sink refusing =
        plintary::Sink::callback([](std::string_view) { throw Stop{2}; });
    try {
        plintary::read("a.dwf", refusing);
        FAIL() << "no exception";
    } catch (const Stop& stop) {
        EXPECT_EQ(stop.where, 2);
    }
    // The next call of the thread starts clean.
    EXPECT_NO_THROW(plintary::read("a.dwf"));
    // Two stopped creations aimed at this name, one cancelled and one ended by an exception;
    // neither may leave a package, whole or partial.
    EXPECT_FALSE(fs::exists(dir_ / "cancelled.dwf"));
    EXPECT_FALSE(fs::exists(dir_ / "tree.json"));
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

}  // namespace
