// The C entry's abilities beyond the four conveniences: options, documents streamed to a
// path, a descriptor or a callback, EDM JSON read from any source, progress and cancelling;
// each ability's document is the command line's, byte for byte.
#include <plintary/plintary.h>
#include <plintary/plintary.hpp>

#include "capi/capi_test_support.h"
#include "cli/cli_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using CliTest::FileText;
using CliTest::WriteFile;

using Options = std::unique_ptr<plintary_options, void (*)(plintary_options*)>;

// Builds an options object from key and value pairs. A refused pair is noted with EXPECT, so the
// test goes on with the remaining pairs; a case that means to be refused by the setter has to call
// plintary_options_set itself.
Options MakeOptions(const std::vector<std::pair<const char*, const char*>>& values) {
    // The deleter is a plain function pointer, so it must be handed over with the object; the
    // options are then freed whichever way a test is left, also when an ASSERT returns early.
    Options options(plintary_options_new(), plintary_options_free);
    for (const auto& [key, value] : values)
        EXPECT_EQ(plintary_options_set(options.get(), key, value), S_OK)
            << key << ": " << plintary_last_error_message();
    return options;
}

using CEntryTest::Collected;

// The sink is zeroed first, so the fields for the other kinds stay null or 0, and only the pointer
// to the path is kept: the text must outlive the sink, which the callers ensure by passing
// literals. Relative names land in dir_, where the tests look for them.
plintary_sink PathSink(const char* path) {
    plintary_sink sink{};
    sink.kind = PLINTARY_STREAM_PATH;
    sink.path = path;
    return sink;
}

// The reading counterpart of PathSink, with the same rule that the path's text must outlive the
// struct.
plintary_source PathSource(const char* path) {
    plintary_source source{};
    source.kind = PLINTARY_STREAM_PATH;
    source.path = path;
    return source;
}

// EDM JSON with items P-0 to P-(count-1), in which each item after the first holds one P-0.
// Items(3) gives P-0 without a bill of material, and P-1 and P-2 with one line each; Items(1) has
// no structure at all. The tests count on these names and on P-0 being a shared leaf.
std::string Items(int count) {
    std::string json = R"({"documentID": "D-1", "items": [)";
    // The index does two jobs when it is 0: it leaves out the comma before the first element, and
    // it leaves out the bill of material, so that P-0 never holds itself.
    for (int i = 0; i < count; ++i)
        json +=
            std::string(i ? "," : "") + R"({"itemID": "P-)" + std::to_string(i) +
            R"(", "makeBuy": "Buy")" +
            (i ? R"(, "billOfMaterial": [{"billOfMaterialItemID": "P-0", "itemQuantity": "1"}]})"
               : "}");
    return json + "]}";
}

// The fixture of these tests. Packages are made with the command line and not with the C entry, so
// that what the entry reads does not depend on the entry's own writing.
class CAbilities : public CEntryTest::InOwnFolder {
protected:
    // A package of the EDM data, made by the command line.
    void Package(const std::string& name, const std::string& data,
                 const std::vector<std::string>& attach = {}) {
        // The data stays beside the package under the full name plus ".json", such as a.dwf.json.
        // In a folder of packages it is no further input, since its name does not end in .dwf.
        WriteFile(dir_ / (name + ".json"), data);
        std::vector<std::string> arguments = {"create", "--data", name + ".json", "-o", name};
        // One --attach for each file, in the order given, so an empty list makes a package with no
        // attached files.
        for (const std::string& file : attach) {
            arguments.push_back("--attach");
            arguments.push_back(file);
        }
        const CliTest::Outcome made = Run(arguments);
        // An ASSERT in a helper returns from the helper alone. A test whose package could not be
        // made therefore goes on, and its later failures follow from this one.
        ASSERT_EQ(made.status, 0) << made.err;
    }
};

// Each ability, to each kind of sink, writes what the command line prints (JSON documents
// without the final line feed).
TEST_F(CAbilities, EachAbilityWritesTheCommandLinesDocumentToEachKindOfSink) {
    // The two packages differ in several ways at once, so that the diff cases have something to
    // print: the document ID, P-0's makeBuy ("Buy" against "Make"), P-1 and P-2 only in a.dwf and
    // P-9 only in b.dwf.
    Package("a.dwf", Items(3));
    Package("b.dwf", R"({"documentID": "D-2", "items": [{"itemID": "P-0", "makeBuy": "Make"},
                         {"itemID": "P-9"}]})");
    WriteFile(dir_ / "bad.json", R"({"items": [{"itemID": "X", "makeBuy": "Rent"}]})");
    WriteFile(dir_ / "note.txt", "a note");
    WriteFile(dir_ / "more.txt", "another note");
    Package("f.dwf", Items(1), {"note.txt", "more.txt"});
    // One ability given twice over: as command line arguments, and as options with a call of the C
    // entry. The call takes the sink as a parameter, so the same case can be run against each kind
    // of sink.
    struct Case {
        std::vector<std::string> cli;
        std::vector<std::pair<const char*, const char*>> options;
        std::function<HRESULT(const plintary_options*, const plintary_sink*)> call;
        bool json;  // the command line ends the document with a line feed
    };
    // A command line switch without a value becomes an option with "1" or "true", and one with a
    // value carries it over. The last case gives one size in two spellings: 2K is 2 x 1024, so the
    // plain number 2048 must lead to the same page.
    const std::vector<Case> cases = {
        {{"read", "a.dwf"},
         {},
         [](auto o, auto s) { return plintary_read_with("a.dwf", o, s); },
         true},
        {{"read", "--omit-initial", "--compact", "a.dwf"},
         {{"omit-initial", "1"}, {"compact", "true"}},
         [](auto o, auto s) { return plintary_read_with("a.dwf", o, s); },
         true},
        // Each run replaces what the one before extracted, so that the paths stay the same.
        {{"read", "--extract", "files", "--overwrite", "f.dwf"},
         {{"extract", "files"}, {"overwrite", "1"}},
         [](auto o, auto s) { return plintary_read_with("f.dwf", o, s); },
         true},
        {{"read", "--extract", "files", "--skip-existing", "--compact", "f.dwf"},
         {{"extract", "files"}, {"skip-existing", "1"}, {"compact", "1"}},
         [](auto o, auto s) { return plintary_read_with("f.dwf", o, s); },
         true},
        {{"info", "a.dwf"},
         {},
         [](auto o, auto s) { return plintary_info_with("a.dwf", o, s); },
         true},
        {{"validate", "a.dwf"},
         {},
         [](auto o, auto s) {
             // The source is made inside the lambda, so each of the three runs of a case starts
             // with a fresh one that lasts as long as the call.
             const plintary_source in = PathSource("a.dwf");
             return plintary_validate(&in, o, s, nullptr);
         },
         false},
        {{"validate", "--json", "--data", "bad.json"},
         {{"json", "1"}},
         [](auto o, auto s) {
             const plintary_source in = PathSource("bad.json");
             return plintary_validate(&in, o, s, nullptr);
         },
         true},
        {{"diff", "a.dwf", "b.dwf"},
         {},
         [](auto o, auto s) { return plintary_diff("a.dwf", "b.dwf", o, s, nullptr); },
         false},
        {{"diff", "--json", "a.dwf", "b.dwf"},
         {{"json", "1"}},
         [](auto o, auto s) { return plintary_diff("a.dwf", "b.dwf", o, s, nullptr); },
         true},
        {{"table", "--of", "bom", "a.dwf"},
         {{"of", "bom"}},
         [](auto o, auto s) { return plintary_table("a.dwf", o, s); },
         false},
        {{"table", "--of", "items", "--format", "tsv", "b.dwf"},
         {{"of", "items"}, {"format", "tsv"}},
         [](auto o, auto s) { return plintary_table("b.dwf", o, s); },
         false},
        {{"table", "--of", "tree", "--root", "P-1", "--depth", "1", "--max-rows", "9", "a.dwf"},
         {{"of", "tree"}, {"root", "P-1"}, {"depth", "1"}, {"max-rows", "9"}},
         [](auto o, auto s) { return plintary_table("a.dwf", o, s); },
         false},
        {{"table", "--of", "flat", "--leaves", "--format", "tsv", "a.dwf"},
         {{"of", "flat"}, {"leaves", "1"}, {"format", "tsv"}},
         [](auto o, auto s) { return plintary_table("a.dwf", o, s); },
         false},
        {{"table", "--of", "where-used", "--item", "P-0", "--roots", "a.dwf"},
         {{"of", "where-used"}, {"item", "P-0"}, {"roots", "1"}},
         [](auto o, auto s) { return plintary_table("a.dwf", o, s); },
         false},
        {{"table", "--of", "items", "--initial", "b.dwf"},
         {{"of", "items"}, {"initial", "1"}},
         [](auto o, auto s) { return plintary_table("b.dwf", o, s); },
         false},
        {{"diff", "--flat", "a.dwf", "b.dwf"},
         {{"flat", "1"}},
         [](auto o, auto s) { return plintary_diff("a.dwf", "b.dwf", o, s, nullptr); },
         false},
        {{"diff", "--flat", "--json", "a.dwf", "b.dwf"},
         {{"flat", "1"}, {"json", "1"}},
         [](auto o, auto s) { return plintary_diff("a.dwf", "b.dwf", o, s, nullptr); },
         true},
        {{"view", "a.dwf"}, {}, [](auto o, auto s) { return plintary_view("a.dwf", o, s); }, false},
        {{"view", "--against", "b.dwf", "--max-file", "1K", "--max-embedded", "2K", "a.dwf"},
         {{"against", "b.dwf"}, {"max-file", "1K"}, {"max-embedded", "2048"}},
         [](auto o, auto s) { return plintary_view("a.dwf", o, s); },
         false},
    };
    // Each case makes four runs in a row: the command line first, whose output is the expected
    // text, then the C entry to a callback, to a path and to a descriptor. The order of the cases
    // matters for the two that extract, since the second finds the files of the first.
    for (const Case& c : cases) {
        const std::string shown = c.cli[0] + " " + c.cli.back();
        const CliTest::Outcome cli = Run(c.cli);
        // Status 1 counts as a run that gave its document; another status means there is nothing
        // to compare with, so the test stops here.
        ASSERT_TRUE(cli.status == 0 || cli.status == 1) << shown << cli.err;
        // Cuts the one line feed that ends a JSON document on the command line; other documents
        // are compared whole. An empty output would stay empty: 0 - 1 wraps round to the largest
        // size_t, and substr stops at the end of the string.
        const std::string expected = c.json ? cli.out.substr(0, cli.out.size() - 1) : cli.out;
        // One options object serves all three calls of the case, so a call that used up or changed
        // its options would show in the next document.
        const Options options = MakeOptions(c.options);

        Collected collected;
        const plintary_sink callback = collected.Sink();
        EXPECT_EQ(c.call(options.get(), &callback), S_OK) << shown << plintary_last_error_message();
        EXPECT_EQ(collected.text, expected) << shown;

        // The same out.txt serves each case, so from the second case on the output already exists.
        // Comparing the whole file catches a longer earlier document whose tail was left behind.
        const plintary_sink path = PathSink("out.txt");
        EXPECT_EQ(c.call(options.get(), &path), S_OK) << shown;
        EXPECT_EQ(FileText(dir_ / "out.txt"), expected) << shown;

        // O_TRUNC empties what the previous case wrote; without it a shorter document would be
        // followed by the rest of a longer one. The mode is needed because O_CREAT may make the
        // file.
        const int fd = open("fd.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        plintary_sink descriptor{};
        // The kind tells which of the sink's fields counts; here it is the descriptor, and path
        // stays null.
        descriptor.kind = PLINTARY_STREAM_FD;
        descriptor.fd = fd;
        EXPECT_EQ(c.call(options.get(), &descriptor), S_OK) << shown;
        // The descriptor was opened by the test and is closed by the test, once the call is over
        // and before the file is read back.
        close(fd);
        EXPECT_EQ(FileText(dir_ / "fd.txt"), expected) << shown;
    }
    // Checked once after all the runs, so a temporary file left by any one of them shows here.
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    EXPECT_EQ(FileText(dir_ / "files/note.txt"), "a note");
    EXPECT_EQ(FileText(dir_ / "files/more.txt"), "another note");
    // The default-made iterator is the end of the folder, so the distance is the number of
    // entries. Eight runs extracted two files each into this folder (two cases, four runs each); 2
    // shows that none of them made copies under other names.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "files"), fs::directory_iterator()), 2);
}

// The answers beside the documents: validate's count of errors, diff's verdict.
TEST_F(CAbilities, ValidateCountsErrorsAndDiffTellsWhetherTreesDiffer) {
    Package("a.dwf", Items(2));
    // One warning and two errors.
    WriteFile(dir_ / "bad.json", R"({"items": [{"itemID": "X", "makeBuy": "Rent"},
        {"itemID": "Y", "attachments": [{"file": "absent.pdf"}, {"file": "gone.pdf"}]}]})");
    // One collector receives the findings of both the package and bad.json, so the count of lines
    // below covers the two calls together.
    Collected findings;
    const plintary_sink sink = findings.Sink();
    // Starts at a value that no call here gives, so that the 0 expected after the first call
    // proves that the count was written and not merely left alone.
    size_t errors = 99;
    const plintary_source good = PathSource("a.dwf");
    ASSERT_EQ(plintary_validate(&good, nullptr, &sink, &errors), S_OK);
    EXPECT_EQ(errors, 0u);
    const plintary_source bad = PathSource("bad.json");
    ASSERT_EQ(plintary_validate(&bad, nullptr, &sink, &errors), S_OK);
    EXPECT_EQ(errors, 2u);
    // One warning and two errors make three lines, while the error count is 2 because the warning
    // is not counted. The package read first shares the collector, so it must have added no line.
    EXPECT_EQ(std::count(findings.text.begin(), findings.text.end(), '\n'), 3) << findings.text;

    // EDM JSON through a reader callback, named as such.
    struct Reading {
        // The reader's state: the whole text and how far it has been handed out. The callback gets
        // it as an untyped pointer, so it must outlive the call that reads.
        std::string text;
        size_t at = 0;
    } reading{FileText(dir_ / "bad.json")};
    plintary_source callback{};
    callback.kind = PLINTARY_STREAM_CALLBACK;
    // The reader copies the next bytes into the buffer and returns how many. At the end of the
    // text n is 0, which tells the caller that the stream is over. The lambda captures nothing,
    // since only then does it convert to the C function pointer.
    callback.read = [](void* state, char* buffer, size_t capacity) -> ptrdiff_t {
        auto& r = *static_cast<Reading*>(state);
        // At most 7 bytes a call, so the document arrives in pieces that cut through names and
        // values; 20 bytes would come as 7, 7, 6 and then 0. The capacity is never passed, and the
        // subtraction cannot wrap because r.at grows by no more than what is left. The type is
        // named because the list mixes size_t with an int.
        const size_t n = std::min<size_t>({capacity, r.text.size() - r.at, 7});
        std::memcpy(buffer, r.text.data() + r.at, n);
        r.at += n;
        return static_cast<ptrdiff_t>(n);
    };
    callback.state = &reading;
    Collected fromCallback;
    const plintary_sink second = fromCallback.Sink();
    ASSERT_EQ(plintary_validate(&callback, nullptr, &second, &errors), S_OK);
    // The finding names a place inside the data, which can only come from having put the 7-byte
    // pieces together again and read them as EDM JSON.
    EXPECT_NE(fromCallback.text.find("items[0].makeBuy"), std::string::npos) << fromCallback.text;

    // Neither of the two answers, so both the 0 and the 1 below must have been written by the
    // call.
    int differ = -1;
    Collected changes;
    const plintary_sink out = changes.Sink();
    // A package against itself gives the verdict 0 and no text at all. The text is checked before
    // the next call, because that one adds its changes to the same collector.
    ASSERT_EQ(plintary_diff("a.dwf", "a.dwf", nullptr, &out, &differ), S_OK);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(changes.text, "");
    WriteFile(dir_ / "other.json", R"({"items": [{"itemID": "X"}]})");
    // The two sides need not be of one kind: here a package is compared with EDM JSON.
    ASSERT_EQ(plintary_diff("a.dwf", "other.json", nullptr, &out, &differ), S_OK);
    EXPECT_EQ(differ, 1);
    // The files a document's attachments name must be there to be compared.
    EXPECT_NE(plintary_diff("a.dwf", "bad.json", nullptr, &out, &differ), S_OK);
    // The last error belongs to the call just before, so code, detail and message are all read
    // before another call is made.
    EXPECT_EQ(plintary_last_error_code(), PLINTARY_E_FILE_OPEN_Error);
    // Two attachments of the document are absent, and it is the first of them in order,
    // absent.pdf, that is told.
    EXPECT_NE(std::string(plintary_last_error_detail()).find("absent.pdf"), std::string::npos)
        << plintary_last_error_detail();
    // The message is the command line's sentence, which names the document and the place.
    EXPECT_EQ(std::string(plintary_last_error_message())
                  .rfind("bad.json: items[1].attachments[0].file: cannot read absent.pdf: ", 0),
              0u)
        << plintary_last_error_message();
}

// What a path holds and how a document or a page calls its input are options, so that a
// client that read the input from elsewhere (a pipe, a copy) gets the command line's
// documents; each case is the command line's run beside the C entry's.
TEST_F(CAbilities, TheInputsKindAndNameAreOptions) {
    Package("a.dwf", Items(2));
    Package("b.dwf", Items(3));
    // Not JSON by its first bytes, yet EDM JSON when asked: a syntax error at its start.
    fs::copy_file(dir_ / "a.dwf", dir_ / "a.data");
    // JSON by its first bytes, yet no package when asked.
    WriteFile(dir_ / "x.dwf", R"({"items": 3})");
    // The array is opened and never closed, so the text is recognisable as JSON by its start but
    // fails to parse.
    WriteFile(dir_ / "broken.json", R"({"items": [)");
    // As in the first test, an ability on both sides, with the bytes for the command line's
    // standard input besides. These documents are all plain text, so no flag for a final line feed
    // is needed.
    struct Case {
        std::vector<std::string> cli;
        std::string stdinFile;  // the command line's standard input, if any
        std::vector<std::pair<const char*, const char*>> options;
        std::function<HRESULT(const plintary_options*, const plintary_sink*)> call;
    };
    // Makes the call for a case that only validates a file. The inner lambda keeps the pointer and
    // not the text, which is enough because the names passed in are literals.
    const auto path = [](const char* file) {
        return [file](auto o, auto s) {
            const plintary_source in = PathSource(file);
            return plintary_validate(&in, o, s, nullptr);
        };
    };
    // The first two cases ask for a kind that the file's first bytes contradict, so the option
    // must win over what the content suggests. The other three give the command line its input as
    // "-" and the entry the same bytes from a file or a descriptor; the name options then supply
    // the words that the command line uses for standard input.
    const std::vector<Case> cases = {
        {{"validate", "--data", "a.data"}, "", {{"input", "data"}}, path("a.data")},
        {{"validate", "x.dwf"}, "", {{"input", "package"}}, path("x.dwf")},
        {{"validate", "--data", "-"},
         "broken.json",
         {{"input", "data"}, {"name", "standard input"}},
         [](auto o, auto s) {
             // Opened inside the call, so that the reading begins at the start of the file, and
             // closed again by the same lambda. A descriptor has no name of its own, which is why
             // the case sets "name".
             const int fd = open("broken.json", O_RDONLY);
             plintary_source in{};
             in.kind = PLINTARY_STREAM_FD;
             in.fd = fd;
             const HRESULT hr = plintary_validate(&in, o, s, nullptr);
             close(fd);
             return hr;
         }},
        {{"view", "--against", "-", "a.dwf"},
         "b.dwf",
         {{"against", "b.dwf"}, {"against-name", "-"}},
         [](auto o, auto s) { return plintary_view("a.dwf", o, s); }},
        {{"view", "-"},
         "a.dwf",
         {{"name", "-"}},
         [](auto o, auto s) { return plintary_view("a.dwf", o, s); }},
    };
    for (const Case& c : cases) {
        const std::string shown = c.cli[0] + " " + c.cli.back();
        const CliTest::Outcome cli =
            Run(c.cli, c.stdinFile.empty() ? std::string() : FileText(dir_ / c.stdinFile));
        // Findings are a result and not a failure: the command line may end with 1 where the
        // entry, a few lines on, must still return S_OK.
        ASSERT_TRUE(cli.status == 0 || cli.status == 1) << shown << cli.err;
        const Options options = MakeOptions(c.options);
        Collected collected;
        const plintary_sink sink = collected.Sink();
        EXPECT_EQ(c.call(options.get(), &sink), S_OK) << shown << plintary_last_error_message();
        EXPECT_EQ(collected.text, cli.out) << shown;
    }
    // A package is read from a path alone, and the kinds are two.
    const Options package = MakeOptions({{"input", "package"}});
    Collected unused;
    const plintary_sink sink = unused.Sink();
    // Descriptor 0 is a valid number, so the refusal is about the kind of stream and not about the
    // descriptor. It comes as a failed call, unlike a wrong value of an option, which the setter
    // refuses at once.
    plintary_source descriptor{};
    descriptor.kind = PLINTARY_STREAM_FD;
    descriptor.fd = 0;
    EXPECT_EQ(plintary_validate(&descriptor, package.get(), &sink, nullptr), E_INVALIDARG);
    EXPECT_STREQ(plintary_last_error_message(), "input: a package is read from a path");
    // The setter knows the values an option may take, and its message lists them together with the
    // one it was given.
    EXPECT_EQ(plintary_options_set(package.get(), "input", "zip"), E_INVALIDARG);
    EXPECT_STREQ(plintary_last_error_message(), "input: expected one of package data, not \"zip\"");
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// What the abilities refuse, each with its code and a message that names what is wrong;
// nothing is made at a path output.
TEST_F(CAbilities, RefusalsNameWhatIsWrong) {
    Package("a.dwf", Items(1));
    // Three items of which two hold P-0: enough structure for the tree to need more than the two
    // rows that a case below allows.
    Package("s.dwf", Items(3));
    WriteFile(dir_ / "note.txt", "a note");
    Package("f.dwf", Items(1), {"note.txt"});
    // R holds A, A holds B and B holds A again.
    Package("cycle.dwf", R"({"items": [
        {"itemID": "R", "billOfMaterial": [{"billOfMaterialItemID": "A", "itemQuantity": "1"}]},
        {"itemID": "A", "billOfMaterial": [{"billOfMaterialItemID": "B", "itemQuantity": "1"}]},
        {"itemID": "B", "billOfMaterial": [{"billOfMaterialItemID": "A", "itemQuantity": "1"}]}]})");
    // Valid JSON of the wrong shape, as opposed to findings.json, which has the right shape and a
    // value that draws a finding. The first is refused by each call that reads it as EDM data, the
    // second only when strict is asked for.
    WriteFile(dir_ / "not-edm.json", R"({"items": 3})");
    WriteFile(dir_ / "findings.json", R"({"items": [{"itemID": "X", "makeBuy": "Rent"}]})");
    // Shared by the cases that try the setter alone. The cases that reach an ability with options
    // make their own, so that no setting carries over from one refusal to the next.
    Options options = MakeOptions({});
    const plintary_sink out = PathSink("out.txt");
    // With all fields zero the kind is 0, which is refused as no kind of stream; a caller who
    // forgets to set the kind gets a message and not a guess.
    plintary_sink unset{};
    // Only the start of the message is given, because the rest may be a longer list or
    // explanation.
    struct Case {
        std::function<HRESULT()> call;
        HRESULT code;
        std::string message;  // its start
    };
    // The setter refuses what is wrong by itself, while wrong combinations show only in the call.
    // Two values are chosen for overflow: 99999999999999999999 is above the largest 64-bit count,
    // 18446744073709551615, and 17179869184G is 2^34 x 2^30 = 2^64 bytes, one more than 64 bits
    // hold. Both must be refused and not wrap round to a small number.
    const std::vector<Case> cases = {
        {[&] { return plintary_options_set(options.get(), "colour", "red"); }, E_INVALIDARG,
         "unknown option \"colour\""},
        {[&] { return plintary_options_set(options.get(), "compact", "yes please"); }, E_INVALIDARG,
         "compact: expected 0 or 1"},
        {[&] { return plintary_options_set(options.get(), "threads", "33"); }, E_INVALIDARG,
         "threads: expected a count from 0 to 32"},
        {[&] { return plintary_options_set(options.get(), "threads", "-1"); }, E_INVALIDARG,
         "threads: expected a count"},
        {[&] { return plintary_options_set(options.get(), "of", "chairs"); }, E_INVALIDARG,
         "of: expected one of items bom manufacturers attachments attributes"},
        {[&] { return plintary_options_set(options.get(), "format", ""); }, E_INVALIDARG,
         "format: expected one of csv tsv"},
        {[&] { return plintary_options_set(options.get(), "tmpdir", ""); }, E_INVALIDARG,
         "tmpdir: expected a folder"},
        {[&] { return plintary_options_set(nullptr, "json", "1"); }, E_POINTER, "options is null"},
        {[&] { return plintary_options_set(options.get(), nullptr, "1"); }, E_POINTER,
         "key is null"},
        {[&] { return plintary_table("a.dwf", nullptr, &out); }, E_INVALIDARG, "of: missing"},
        {[&] { return plintary_options_set(options.get(), "depth", "-1"); }, E_INVALIDARG,
         "depth: expected a count, not \"-1\""},
        {[&] { return plintary_options_set(options.get(), "max-rows", "99999999999999999999"); },
         E_INVALIDARG, "max-rows: expected a count"},
        {[&] { return plintary_options_set(options.get(), "max-file", "4Q"); }, E_INVALIDARG,
         "max-file: expected a size (such as 512K or 4M), not \"4Q\""},
        {[&] { return plintary_options_set(options.get(), "max-embedded", "17179869184G"); },
         E_INVALIDARG, "max-embedded: expected a size"},
        {[&] { return plintary_options_set(options.get(), "against", ""); }, E_INVALIDARG,
         "against: expected a path"},
        {[&] {
             // Each of the two settings is accepted alone, which MakeOptions checks; only the
             // table call sees that they do not go together. The message uses the command line's
             // spelling of the options.
             const Options table = MakeOptions({{"of", "tree"}, {"leaves", "1"}});
             return plintary_table("s.dwf", table.get(), &out);
         },
         E_INVALIDARG, "--leaves applies only to --of flat"},
        {[&] {
             const Options table = MakeOptions({{"of", "flat"}, {"root", "NOPE"}});
             return plintary_table("s.dwf", table.get(), &out);
         },
         E_INVALIDARG, "--root: NOPE names no item of the package"},
        {[&] {
             // The setter takes 0 as a count, and the table call refuses it; compare "depth" with
             // -1 above, which is no count and fails in the setter.
             const Options table = MakeOptions({{"of", "tree"}, {"max-rows", "0"}});
             return plintary_table("s.dwf", table.get(), &out);
         },
         E_INVALIDARG, "max-rows: expected at least 1"},
        {[&] {
             const Options table = MakeOptions({{"of", "tree"}, {"max-rows", "2"}});
             return plintary_table("s.dwf", table.get(), &out);
         },
         static_cast<HRESULT>(0x80040216), "Failure"},
        {[&] {
             // No limit on the rows is set here, so the refusal comes from the ring A, B, A
             // itself, which a walk could otherwise follow without end.
             const Options table = MakeOptions({{"of", "tree"}});
             return plintary_table("cycle.dwf", table.get(), &out);
         },
         static_cast<HRESULT>(0x80040216), "Failure"},
        {[&] {
             const Options page = MakeOptions({{"against", "absent.dwf"}});
             return plintary_view("a.dwf", page.get(), &out);
         },
         static_cast<HRESULT>(0x80040204), "FILE_OPEN_Error"},
        {[&] { return plintary_read_with("a.dwf", nullptr, nullptr); }, E_POINTER, "out is null"},
        {[&] { return plintary_options_set(options.get(), "extract", ""); }, E_INVALIDARG,
         "extract: expected a folder"},
        {[&] {
             const Options read = MakeOptions({{"skip-existing", "1"}});
             return plintary_read_with("a.dwf", read.get(), &out);
         },
         E_INVALIDARG, "skip-existing: needs extract"},
        {[&] {
             const Options read =
                 MakeOptions({{"extract", "x"}, {"overwrite", "1"}, {"skip-existing", "1"}});
             return plintary_read_with("a.dwf", read.get(), &out);
         },
         E_INVALIDARG, "overwrite and skip-existing exclude each other"},
        {[&] {
             // The folder named by "extract" is made when it is absent, as other tests show, but
             // not its parents: "missing" does not exist, so making missing/files fails.
             const Options read = MakeOptions({{"extract", "missing/files"}});
             return plintary_read_with("a.dwf", read.get(), &out);
         },
         static_cast<HRESULT>(0x80040206), "cannot make missing/files: No such file or directory"},
        {[&] { return plintary_read_with("a.dwf", nullptr, &unset); }, E_INVALIDARG,
         "out.kind names no kind of stream"},
        {[&] {
             // The table reads EDM JSON as well as packages, so the message is about the content
             // and begins with the file's name. The info call further down, given the same file,
             // fails as a file it cannot open.
             const Options table = MakeOptions({{"of", "items"}});
             return plintary_table("not-edm.json", table.get(), &out);
         },
         E_INVALIDARG, "not-edm.json: items"},
        {[&] { return plintary_diff("a.dwf", "absent.dwf", nullptr, &out, nullptr); },
         static_cast<HRESULT>(0x80040204), "FILE_OPEN_Error"},
        {[&] { return plintary_info_with("not-edm.json", nullptr, &out); },
         static_cast<HRESULT>(0x80040204), "FILE_OPEN_Error"},
        {[&] {
             const plintary_source in = PathSource("absent.json");
             return plintary_create_with(&in, nullptr, nullptr, 0, "out.dwf", nullptr, &out);
         },
         static_cast<HRESULT>(0x80040204), "FILE_OPEN_Error"},
        {[&] {
             const plintary_source in = PathSource("findings.json");
             // The same data without "strict" draws only a warning. With it the finding is enough
             // to refuse, and no package is written.
             const Options strict = MakeOptions({{"strict", "1"}});
             return plintary_create_with(&in, nullptr, nullptr, 0, "out.dwf", strict.get(), &out);
         },
         E_INVALIDARG, "strict: the EDM data has findings; nothing written"},
        {[&] { return plintary_options_set(options.get(), "delimiter", "\""); }, E_INVALIDARG,
         "delimiter: expected one character other than a quote or a line break"},
        {[&] { return plintary_options_set(options.get(), "delimiter", ";;"); }, E_INVALIDARG,
         "delimiter: expected one character"},
        {[&] {
             const char* tables[] = {"items"};
             return plintary_update("a.dwf", nullptr, tables, 1, nullptr, 0, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         E_INVALIDARG, "--table wants KIND=FILE, not items"},
        {[&] {
             // There is no rows.csv in the folder, yet the message is about the kind, so the kind
             // must be looked at before the file is opened.
             const char* tables[] = {"tree=rows.csv"};
             return plintary_update("a.dwf", nullptr, tables, 1, nullptr, 0, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         E_INVALIDARG, "--table tree: not a kind of table that reads back"},
        {[&] {
             const char* tables[] = {"items=rows.csv"};
             // Again rows.csv is absent and is not what the message is about: giving both data and
             // tables is refused before either could fail on its own.
             const plintary_source in = PathSource("findings.json");
             return plintary_update("a.dwf", &in, tables, 1, nullptr, 0, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         E_INVALIDARG, "give the new EDM data by data or by tables, not both"},
        {[&] {
             // The kind is right this time, so the update gets as far as opening the file.
             const char* tables[] = {"items=absent.csv"};
             return plintary_update("a.dwf", nullptr, tables, 1, nullptr, 0, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         static_cast<HRESULT>(0x80040204), "cannot read absent.csv"},
        {[&] {
             const plintary_source in = PathSource("not-edm.json");
             return plintary_update("a.dwf", &in, nullptr, 0, nullptr, 0, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         E_INVALIDARG, "items: expected an array"},
        {[&] {
             // The doubled backslash is the C++ spelling of a single one in the entry's name.
             // Removing an entry that the package does not have is refused and not passed over.
             const char* remove[] = {"TavroEDM\\none.txt"};
             return plintary_update("a.dwf", nullptr, nullptr, 0, nullptr, 0, remove, 1, "out.dwf",
                                    nullptr, &out);
         },
         static_cast<HRESULT>(0x80040228), "Invalid_Argument_Error"},
        {[&] {
             const char* attach[] = {"absent.txt"};
             return plintary_update("a.dwf", nullptr, nullptr, 0, attach, 1, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         static_cast<HRESULT>(0x80040204), "FILE_OPEN_Error"},
        {[&] {
             return plintary_update("absent.dwf", nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                                    "out.dwf", nullptr, &out);
         },
         static_cast<HRESULT>(0x80040204), "FILE_OPEN_Error"},
        {[&] {
             return plintary_update("a.dwf", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                                    nullptr, &out);
         },
         E_POINTER, "output is null"},
        {[&] {
             // A null inside an array is refused with its position, so a caller can tell which
             // element it was.
             const char* attach[] = {nullptr};
             return plintary_update("a.dwf", nullptr, nullptr, 0, attach, 1, nullptr, 0, "out.dwf",
                                    nullptr, &out);
         },
         E_POINTER, "attach[0] is null"},
        {[&] {
             // A writer that answers with a non-zero number stops the run. The number is taken as
             // an errno value: ENOSPC comes back in the message as "No space left on device".
             plintary_sink full{};
             full.kind = PLINTARY_STREAM_CALLBACK;
             full.write = [](void*, const char*, size_t) { return ENOSPC; };
             return plintary_read_with("a.dwf", nullptr, &full);
         },
         static_cast<HRESULT>(0x80040206),
         "cannot write the writer callback: No space left on device"},
        // The files extracted go again with the document that could not be written.
        {[&] {
             plintary_sink full{};
             full.kind = PLINTARY_STREAM_CALLBACK;
             full.write = [](void*, const char*, size_t) { return ENOSPC; };
             const Options read = MakeOptions({{"extract", "taken-back"}});
             return plintary_read_with("f.dwf", read.get(), &full);
         },
         static_cast<HRESULT>(0x80040206),
         "cannot write the writer callback: No space left on device"},
        {[&] {
             plintary_sink full{};
             full.kind = PLINTARY_STREAM_CALLBACK;
             full.write = [](void*, const char*, size_t) { return ENOSPC; };
             // The same failure with two slashes after the folder's name, which must not keep the
             // folder itself from being taken away again.
             const Options read = MakeOptions({{"extract", "taken-back//"}});
             return plintary_read_with("f.dwf", read.get(), &full);
         },
         static_cast<HRESULT>(0x80040206),
         "cannot write the writer callback: No space left on device"},
    };
    // The output names are shared by all the cases, so the checks run after each one; a file left
    // by one case would make the later ones fail too.
    for (const Case& c : cases) {
        const HRESULT hr = c.call();
        // Copied into a string before anything else is called, since the text belongs to the
        // library.
        const std::string message = plintary_last_error_message();
        EXPECT_EQ(hr, c.code) << message;
        EXPECT_EQ(plintary_last_error_code(), c.code);
        // A search backwards from position 0 can match only at position 0, so this asks whether
        // the message starts with the expected text; otherwise the result is npos.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_FALSE(fs::exists(dir_ / "out.txt")) << message;
        EXPECT_FALSE(fs::exists(dir_ / "out.dwf")) << message;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << message;
        EXPECT_FALSE(fs::exists(dir_ / "taken-back")) << message;
    }
    // A walk of the structure that stops says why in the detail.
    const Options tree = MakeOptions({{"of", "tree"}, {"max-rows", "2"}});
    // The message of this refusal is only "Failure", so the limit that was passed has to be found
    // in the detail.
    EXPECT_EQ(plintary_table("s.dwf", tree.get(), &out), static_cast<HRESULT>(0x80040216));
    EXPECT_NE(std::string(plintary_last_error_detail()).find("more than 2 rows"), std::string::npos)
        << plintary_last_error_detail();
    const Options all = MakeOptions({{"of", "tree"}});
    EXPECT_EQ(plintary_table("cycle.dwf", all.get(), &out), static_cast<HRESULT>(0x80040216));
    // On the way R, A, B, A the item A is the first to be met a second time; the detail must
    // contain its letter as well as the word "cycle".
    EXPECT_NE(std::string(plintary_last_error_detail()).find("A"), std::string::npos);
    EXPECT_NE(std::string(plintary_last_error_detail()).find("cycle"), std::string::npos)
        << plintary_last_error_detail();
    // The strict refusal gives the findings as its detail.
    const plintary_source in = PathSource("findings.json");
    const Options strict = MakeOptions({{"strict", "1"}});
    // The result is not looked at, as the table of cases has already checked it; the call is
    // repeated only to make its detail the last one.
    plintary_create_with(&in, nullptr, nullptr, 0, "out.dwf", strict.get(), &out);
    EXPECT_NE(std::string(plintary_last_error_detail()).find("items[0].makeBuy"),
              std::string::npos);
    // An option set back to null takes its default again.
    ASSERT_EQ(plintary_options_set(options.get(), "of", "items"), S_OK);
    // "of" has no default that a table could use, so after null the call is refused just as it is
    // with no options at all.
    ASSERT_EQ(plintary_options_set(options.get(), "of", nullptr), S_OK);
    EXPECT_EQ(plintary_table("a.dwf", options.get(), &out), E_INVALIDARG);
}

// An update through the C entry gives the package and the document that the command line's
// update gives, its new tree from any source or from tables; rows that do not fit are
// refused with every fault, the last as the message.
TEST_F(CAbilities, UpdateChangesThePackageAsTheCommandLineDoes) {
    Package("a.dwf", Items(2));
    WriteFile(dir_ / "note.txt", "a note");
    WriteFile(dir_ / "new.json", R"({"documentID": "D-9", "items": [{"itemID": "N-1"}]})");
    WriteFile(dir_ / "items.tsv", "itemID\tmakeBuy\nT-1\tBuy\nT-2\tMake\n");
    // The fields are parted by semicolons, so the file reads as two columns only when the case
    // gives its delimiter.
    WriteFile(dir_ / "items.csv", "itemID;makeBuy\nC-1;Buy\n");
    // Reads a package's tree for comparison. The text is allocated by the library and must go back
    // through plintary_free, so it is copied first. After a failed read the copy is empty, and
    // parsing it throws, which ends the test.
    const auto readBack = [](const char* package) {
        char* json = nullptr;
        EXPECT_EQ(plintary_read(package, &json, nullptr), S_OK) << plintary_last_error_message();
        const std::string tree = json != nullptr ? json : "";
        plintary_free(json);
        return nlohmann::json::parse(tree);
    };
    // An update on both sides. The new data is not a path here but a flag, because the entry gets
    // the same bytes through a reader while the command line opens new.json.
    struct Case {
        std::vector<std::string> cli;  // after update a.dwf
        std::vector<std::pair<const char*, const char*>> options;
        std::vector<const char*> tables;
        bool data;  // new.json, through a reader callback
    };
    const std::vector<Case> cases = {
        {{"--attach", "note.txt"}, {}, {}, false},
        {{"--data", "new.json"}, {}, {}, true},
        {{"--table", "items=items.tsv"}, {}, {"items=items.tsv"}, false},
        {{"--table", "items=items.csv", "--format", "csv", "--delimiter", ";"},
         {{"format", "csv"}, {"delimiter", ";"}},
         {"items=items.csv"},
         false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"update", "a.dwf"};
        arguments.insert(arguments.end(), c.cli.begin(), c.cli.end());
        // Both sides write to a new name and leave a.dwf as it was, so each case starts from the
        // same two-item package.
        arguments.insert(arguments.end(), {"-o", "by-cli.dwf"});
        const std::string shown = CommandLine(arguments);
        const CliTest::Outcome cli = Run(arguments);
        ASSERT_EQ(cli.status, 0) << shown << cli.err;

        const Options options = MakeOptions(c.options);
        const std::string document = FileText(dir_ / "new.json");
        size_t at = 0;
        // The state refers to the two variables above instead of holding copies, so they must live
        // until the update has returned. They are made anew for each case, which puts the reader
        // back at the start of the document.
        struct Reading {
            const std::string& text;
            size_t& at;
        } reading{document, at};
        plintary_source callback{};
        callback.kind = PLINTARY_STREAM_CALLBACK;
        callback.read = [](void* state, char* buffer, size_t capacity) -> ptrdiff_t {
            auto& r = *static_cast<Reading*>(state);
            // This reader fills the buffer as far as the text goes, in contrast to the one that
            // hands out 7 bytes at a time; after the last byte it returns 0.
            const size_t n = std::min(capacity, r.text.size() - r.at);
            std::memcpy(buffer, r.text.data() + r.at, n);
            r.at += n;
            return static_cast<ptrdiff_t>(n);
        };
        callback.state = &reading;
        const char* attach[] = {"note.txt"};
        // The array of attachments is passed in each case, and its count decides: 0 means that
        // nothing is attached, so the pointer makes no difference.
        const bool attaching = c.cli[0] == "--attach";
        Collected result;
        const plintary_sink sink = result.Sink();
        ASSERT_EQ(plintary_update("a.dwf", c.data ? &callback : nullptr, c.tables.data(),
                                  c.tables.size(), attach, attaching ? 1 : 0, nullptr, 0,
                                  "by-entry.dwf", options.get(), &sink),
                  S_OK)
            << shown << plintary_last_error_message();
        // The two documents cannot be equal, since each names its own output. The package's name
        // and the number of files are checked instead, and then the trees of the two packages are
        // compared as JSON, which ignores spacing and the order of keys.
        const nlohmann::json printed = nlohmann::json::parse(cli.out);
        const nlohmann::json answered = nlohmann::json::parse(result.text);
        EXPECT_EQ(answered.at("package"), "by-entry.dwf") << shown;
        EXPECT_EQ(answered.at("files").size(), printed.at("files").size()) << shown;
        EXPECT_EQ(readBack("by-entry.dwf"), readBack("by-cli.dwf")) << shown;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << shown;
    }

    // In place, through the C++ layer, with the new package's bytes told.
    std::vector<uint64_t> told;
    plintary::Options options;
    // In the C++ layer the answer true lets the work go on, while the C callback goes on with 0
    // and cancels with anything else. Mixing the two up would cancel the run at its first call.
    options.on_progress([&](plintary::Progress kind, uint64_t done, uint64_t total) {
        // Items are left out, and so are calls without a known total, so that what remains runs
        // from 0 to the size of a file.
        if (kind == plintary::Progress::bytes && total != 0) told.push_back(done);
        return true;
    });
    plintary::Update changes;
    changes.attach = {"note.txt"};
    // Input and output are the same path. The last figure told must equal the size of the file now
    // there, so it is the new package that was counted and not the old one.
    plintary::update("a.dwf", "a.dwf", changes, nullptr, options);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), 0u);
    EXPECT_EQ(told.back(), fs::file_size(dir_ / "a.dwf"));
    // Attaching a file leaves the items as they were, also when the package is replaced by its own
    // update.
    EXPECT_EQ(readBack("a.dwf").at("items").size(), 2u);

    // Rows that do not fit: each fault, the last as the message and those before as the
    // detail; nothing is written.
    WriteFile(dir_ / "bad.csv", "itemID,makeBuy,isTopLevel\nA,x\n,2\nB,3,4,5\n");
    const char* bad[] = {"items=bad.csv"};
    EXPECT_EQ(plintary_update("a.dwf", nullptr, bad, 1, nullptr, 0, nullptr, 0, "out.dwf", nullptr,
                              nullptr),
              E_INVALIDARG);
    const std::string message = plintary_last_error_message();
    const std::string detail = plintary_last_error_detail();
    EXPECT_EQ(message.rfind("bad.csv:4: the row has 4 fields", 0), 0u) << message;
    EXPECT_EQ(detail.rfind("bad.csv:2: the row has 2 fields", 0), 0u) << detail;
    EXPECT_NE(detail.find("\nbad.csv:3: "), std::string::npos) << detail;
    // The fault that is already the message must not be repeated in the detail.
    EXPECT_EQ(detail.find("bad.csv:4"), std::string::npos) << detail;
    EXPECT_FALSE(fs::exists(dir_ / "out.dwf"));
}

// The figures that `plintary --version` prints.
TEST_F(CAbilities, TheVersionFiguresAreTheBuilds) {
    // STREQ compares the text of two C strings, where EQ would compare their addresses. The
    // comparison with the library's name below can use EQ because one side is a std::string.
    EXPECT_STREQ(plintary_version_of("plintary"), PLINTARY_VERSION);
    EXPECT_STREQ(plintary_version_of("package-format"), "DWF V06.00");
    EXPECT_STREQ(plintary_version_of("dwf-product-version"), "0.3");
    const std::string library = std::string(PLINTARY_TYPE_LIBRARY_NAME) + " " +
                                std::to_string(PLINTARY_TYPE_LIBRARY_VERSION_MAJOR) + "." +
                                std::to_string(PLINTARY_TYPE_LIBRARY_VERSION_MINOR);
    EXPECT_EQ(plintary_version_of("type-library"), library);
    // An unknown name and a null name both give null and not an error; the C++ layer turns that
    // null into an empty string, since a std::string cannot be made from null.
    EXPECT_EQ(plintary_version_of("colour"), nullptr);
    EXPECT_EQ(plintary_version_of(nullptr), nullptr);
    EXPECT_EQ(plintary::version_of("colour"), "");
    // The command line's text is put together here from the same figures, so a figure that differs
    // between the two fails the test.
    const CliTest::Outcome printed = Run({"--version"});
    EXPECT_EQ(printed.out,
              "plintary " + plintary::version_of("plintary") +
                  "\npackage format: DWF V06.00, DwfProductVersion 0.3\ntype library: " + library +
                  "\n");
}

// Each run has the temporary folder its options give, not the process's.
TEST_F(CAbilities, TheTemporaryFolderIsTheRunsOwn) {
    fs::create_directories(dir_ / "own");
    // The path is a temporary whose text lasts until the end of this statement, which covers the
    // call that sets the option.
    const Options options = MakeOptions({{"tmpdir", (dir_ / "own").c_str()}});
    Collected result;
    const plintary_sink sink = result.Sink();
    // With neither data nor files nor an output path, the entry still makes a package and chooses
    // its place itself. Where it went is told only by "package" in the document.
    ASSERT_EQ(plintary_create_with(nullptr, nullptr, nullptr, 0, nullptr, options.get(), &sink),
              S_OK)
        << plintary_last_error_message();
    const fs::path package = nlohmann::json::parse(result.text).at("package").get<std::string>();
    // The package must be in the folder of the options, and the process's own temporary folder
    // must have stayed empty.
    EXPECT_EQ(package.parent_path(), dir_ / "own");
    EXPECT_TRUE(fs::exists(package));
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());

    // With the process's TMPDIR gone, data from a callback is still spooled (in the run's
    // folder), so that a refused document gets its message with line and column.
    setenv("TMPDIR", (dir_ / "absent").c_str(), 1);
    struct Once {
        bool given = false;
    } once;
    plintary_source broken{};
    broken.kind = PLINTARY_STREAM_CALLBACK;
    // Gives the 11 bytes of an unfinished document on the first call and ends the stream on the
    // second. Without the flag the same bytes would come again and again.
    broken.read = [](void* state, char* buffer, size_t) -> ptrdiff_t {
        auto& self = *static_cast<Once*>(state);
        if (self.given) return 0;
        self.given = true;
        std::memcpy(buffer, R"({"items": [)", 11);
        return 11;
    };
    broken.state = &once;
    EXPECT_EQ(plintary_create_with(&broken, nullptr, nullptr, 0, nullptr, options.get(), &sink),
              E_INVALIDARG);
    // The text has 11 characters, so the parser misses the rest at column 12. A position this
    // exact needs the whole text that the callback gave.
    EXPECT_EQ(
        std::string(plintary_last_error_message()).rfind("parse error at line 1, column 12", 0), 0u)
        << plintary_last_error_message();
    // The environment belongs to the whole process, so the old value must come back for the tests
    // that follow. The checks since the change are EXPECTs, which do not return, so this line is
    // reached even when one of them fails.
    setenv("TMPDIR", temporary_.c_str(), 1);
}

// One call of the progress callback as it came. For bytes and items, done runs up to total; for a
// stored size the two are the size before and after packing.
struct Told {
    int kind;
    uint64_t done;
    uint64_t total;
};

// Cancels at the call-th call of the progress callback (never when 0), noting each call.
struct Canceller {
    // Counted from 1, because the call is noted before the comparison: with 2 the first call
    // answers 0 and the second answers 1. The default 0 never matches, as at least one call has
    // been noted by then.
    int at = 0;
    std::vector<Told> told;
    // Static, so that it fits the C function pointer; the object arrives through state. The
    // options hold only its address, so the object must outlive each run that uses them.
    static int Progress(void* state, int kind, uint64_t done, uint64_t total) {
        auto& self = *static_cast<Canceller*>(state);
        self.told.push_back({kind, done, total});
        return static_cast<int>(self.told.size()) == self.at ? 1 : 0;
    }
};

// Progress comes as the work goes, bytes of the stored files and items; a non-zero answer
// at any call cancels the run, which fails as cancelled and leaves nothing behind.
TEST_F(CAbilities, TheProgressCallbackTellsTheWorkAndCancelsAtAnyPoint) {
    // 2,500 items are enough for several calls, since they are told by the thousand, and the file
    // of 3 x 2^20 = 3,145,728 bytes is large enough to be told while it is being stored.
    WriteFile(dir_ / "edm.json", Items(2500));
    WriteFile(dir_ / "large.bin", std::string(3 << 20, 'x'));
    const char* files[] = {"large.bin"};
    const plintary_source data = PathSource("edm.json");
    const plintary_sink result = PathSink("result.json");

    Canceller watched;
    Options options = MakeOptions({});
    plintary_options_set_progress(options.get(), &Canceller::Progress, &watched);
    ASSERT_EQ(plintary_create_with(&data, nullptr, files, 1, "made.dwf", options.get(), &result),
              S_OK)
        << plintary_last_error_message();
    // Begun with nothing done, bytes to the whole file, then items to all of them.
    ASSERT_GE(watched.told.size(), 5u);
    EXPECT_EQ(watched.told.front().kind, PLINTARY_PROGRESS_BYTES);
    EXPECT_EQ(watched.told.front().done, 0u);
    EXPECT_EQ(watched.told.front().total, uint64_t(3 << 20));
    // The end of the bytes is somewhere in the middle, as the items follow it, so it has to be
    // searched for and cannot be read from the last call.
    bool bytesEnd = false;
    for (const Told& t : watched.told)
        bytesEnd |= t.kind == PLINTARY_PROGRESS_BYTES && t.done == t.total;
    EXPECT_TRUE(bytesEnd);
    EXPECT_EQ(watched.told.back().kind, PLINTARY_PROGRESS_ITEMS);
    EXPECT_EQ(watched.told.back().done, 2500u);
    EXPECT_EQ(watched.told.back().total, 2500u);
    // The number of calls in an uncancelled run; the loop at the end cancels at each of them in
    // turn.
    const size_t createCalls = watched.told.size();
    // The loop below checks that a cancelled run leaves no result.json, which means something only
    // when none is there beforehand.
    fs::remove(dir_ / "result.json");

    Canceller reading;
    // Setting the callback again replaces the one before, so the calls of the read are counted
    // apart from those of the create.
    plintary_options_set_progress(options.get(), &Canceller::Progress, &reading);
    Collected tree;
    const plintary_sink treeSink = tree.Sink();
    ASSERT_EQ(plintary_read_with("made.dwf", options.get(), &treeSink), S_OK);
    const size_t readCalls = reading.told.size();
    ASSERT_GE(readCalls, 3u);  // begun, 1,000, 2,000, 2,500 items
    EXPECT_EQ(reading.told.back().done, 2500u);

    // Extracting tells the stored files' bytes after the items, from 0 to all of them.
    Canceller extracting;
    Options extraction = MakeOptions({{"extract", "cancelled-files"}});
    plintary_options_set_progress(extraction.get(), &Canceller::Progress, &extracting);
    ASSERT_EQ(plintary_read_with("made.dwf", extraction.get(), &treeSink), S_OK)
        << plintary_last_error_message();
    const size_t extractCalls = extracting.told.size();
    ASSERT_GT(extractCalls, readCalls + 1);
    // With an index from 0, told[readCalls] is the first call after those that a plain read makes.
    // If a read makes 4 calls, it is told[4], the fifth, and must open the bytes with 0 done.
    EXPECT_EQ(extracting.told[readCalls].kind, PLINTARY_PROGRESS_BYTES);
    EXPECT_EQ(extracting.told[readCalls].done, 0u);
    EXPECT_EQ(extracting.told[readCalls].total, uint64_t(3 << 20));
    EXPECT_EQ(extracting.told.back().done, uint64_t(3 << 20));
    // Taken away for the same reason as result.json: the loop expects a cancelled extraction to
    // leave no such folder.
    fs::remove_all(dir_ / "cancelled-files");

    // Within this test the name hides the fixture's Run function, so the command line cannot be
    // called below it by that name. The calls field is the number of points at which the run is
    // cancelled.
    struct Run {
        const char* what;
        size_t calls;
        std::function<HRESULT(const plintary_options*)> call;
    };
    // The first three runs are cancelled at each call that was counted above, while validate and
    // table are cancelled only at their first two.
    const std::vector<Run> runs = {
        {"create", createCalls,
         [&](const plintary_options* o) {
             return plintary_create_with(&data, nullptr, files, 1, "cancelled.dwf", o, &result);
         }},
        {"read", readCalls,
         [&](const plintary_options* o) { return plintary_read_with("made.dwf", o, &result); }},
        {"read --extract", extractCalls,
         [&](const plintary_options*) {
             // This run uses its own options, which carry "extract", and ignores the ones passed
             // in; that is why the loop sets the callback on both objects.
             return plintary_read_with("made.dwf", extraction.get(), &result);
         }},
        {"validate", 2,
         [&](const plintary_options* o) {
             const plintary_source package = PathSource("made.dwf");
             return plintary_validate(&package, o, &result, nullptr);
         }},
        {"table", 2,
         [&](const plintary_options* o) { return plintary_table("made.dwf", o, &result); }},
    };
    // The table's kind is an option that the other runs do not look at.
    ASSERT_EQ(plintary_options_set(options.get(), "of", "bom"), S_OK);
    for (const Run& run : runs) {
        // Each round expects its run to make the same calls as the counted one, up to the call
        // that cancels.
        for (size_t at = 1; at <= run.calls; ++at) {
            Canceller canceller;
            canceller.at = static_cast<int>(at);
            // After each round both options still hold the address of a canceller that is gone.
            // They are set anew here before the next run, so nothing is called through the old
            // address.
            plintary_options_set_progress(options.get(), &Canceller::Progress, &canceller);
            plintary_options_set_progress(extraction.get(), &Canceller::Progress, &canceller);
            const std::string shown =
                std::string(run.what) + " cancelled at call " + std::to_string(at);
            EXPECT_EQ(run.call(options.get()), static_cast<HRESULT>(0x80040212)) << shown;
            EXPECT_STREQ(plintary_last_error_message(), "User_Requested_Abort") << shown;
            EXPECT_NE(std::string(plintary_last_error_detail()).find("cancelled"),
                      std::string::npos)
                << shown << ": " << plintary_last_error_detail();
            // Exactly as many calls as the one that cancelled: fewer would mean that it was never
            // reached, more that the work went on after the answer.
            EXPECT_EQ(canceller.told.size(), at) << shown << ": called on after cancelling";
            EXPECT_FALSE(fs::exists(dir_ / "cancelled.dwf")) << shown;
            EXPECT_FALSE(fs::exists(dir_ / "result.json")) << shown;
            EXPECT_FALSE(fs::exists(dir_ / "cancelled-files")) << shown;
            EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << shown;
        }
    }
}

// A host about to end by a signal takes back what runs are still writing: a read to a path,
// abandoned from its progress callback in a child that then ends, leaves neither the output
// nor the temporary file beside it.
TEST_F(CAbilities, AbandonedOutputsAreTakenBack) {
    Package("made.dwf", Items(2500));
    // The run is abandoned in a child because it ends the process; the parent stays to look at
    // what is left in the folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Options options = MakeOptions({});
        plintary_options_set_progress(
            options.get(),
            [](void*, int, uint64_t, uint64_t) -> int {
                // _exit ends the child at once, without destructors or exit handlers, so whatever
                // is removed was removed by the call before it. It also keeps the child from
                // running on into the remaining tests.
                plintary_abandon_outputs();
                _exit(7);
            },
            nullptr);
        const plintary_sink out = PathSink("tree.json");
        plintary_read_with("made.dwf", options.get(), &out);
        // Reached only when the read returned, which means that the callback never ran; status 1
        // then tells this apart from the 7 of the expected way.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the progress callback was never called";
    std::vector<std::string> left;
    // Searches by part of the name, which finds the output tree.json and also a file beside it
    // whose name contains the output's. Comparing the list with an empty one prints the names that
    // were left.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().find("tree") != std::string::npos)
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>());
}

// Extracting tells the entry's size as the total, as the copy begins.
TEST_F(CAbilities, ExtractTellsTheEntrysSizeAsItBegins) {
    WriteFile(dir_ / "large.bin", std::string(3 << 20, 'x'));
    const CliTest::Outcome made = Run({"create", "--attach", "large.bin", "-o", "a.dwf"});
    ASSERT_EQ(made.status, 0) << made.err;
    // The name of the entry inside the package is taken from the document that create prints,
    // since it need not be the name of the attached file.
    const std::string entry = nlohmann::json::parse(made.out).at("files")[0].at("entry");
    Canceller told;
    Options options = MakeOptions({});
    plintary_options_set_progress(options.get(), &Canceller::Progress, &told);
    Collected bytes;
    const plintary_sink sink = bytes.Sink();
    ASSERT_EQ(plintary_extract_with("a.dwf", entry.c_str(), options.get(), &sink), S_OK)
        << plintary_last_error_message();
    EXPECT_EQ(bytes.text.size(), size_t(3 << 20));
    ASSERT_FALSE(told.told.empty());
    EXPECT_EQ(told.told.front().kind, PLINTARY_PROGRESS_BYTES);
    EXPECT_EQ(told.told.front().done, 0u);
    EXPECT_EQ(told.told.front().total, uint64_t(3 << 20));
    // No such entry: nothing told, nothing written.
    Canceller none;
    // A fresh canceller replaces the first, so a call made for the absent entry would be seen and
    // not lost among the earlier ones.
    plintary_options_set_progress(options.get(), &Canceller::Progress, &none);
    EXPECT_EQ(plintary_extract_with("a.dwf", "absent.bin", options.get(), &sink),
              PLINTARY_E_File_Not_In_DWF);
    EXPECT_TRUE(none.told.empty());
}

// Many packages make one document, each part named by its package, in the order named
// whatever the workers: the command line's, with a package that cannot be read told and
// the others going on.
TEST_F(CAbilities, ManyPackagesMakeOneDocumentInTheOrderNamed) {
    fs::create_directories(dir_ / "batch/sub");
    fs::create_directories(dir_ / "empty");
    Package("batch/a.dwf", Items(2));
    Package("batch/sub/b.dwf", R"({"items": [{"itemID": "X", "makeBuy": "Rent"}]})");
    // Only the signature of a package and nothing after it: the name and the first bytes promise a
    // package, but it cannot be read.
    WriteFile(dir_ / "batch/broken.dwf", "(DWF V06.00)");
    const std::vector<const char*> inputs = {"batch"};

    // The expected text comes from one worker; the entry must give the same with one and with
    // three.
    const CliTest::Outcome table = Run({"table", "--of", "items", "-r", "-j", "1", "batch"});
    ASSERT_EQ(table.status, 1) << table.err;
    const CliTest::Outcome json = Run({"validate", "--json", "-r", "batch"});
    ASSERT_EQ(json.status, 1) << json.err;
    // One set of options serves both calls: "of" is for the table and "json" for validating, and
    // each call passes over what it has no use for.
    for (const char* jobs : {"1", "3"}) {
        const Options options =
            MakeOptions({{"of", "items"}, {"recursive", "1"}, {"jobs", jobs}, {"json", "1"}});
        Collected rows, failures;
        const plintary_sink out = rows.Sink();
        const plintary_sink told = failures.Sink();
        size_t failed = 0;
        // The 1 is the number of inputs, here one folder, and not of the packages found in it,
        // which are three. A package that cannot be read does not fail the call; it is told on the
        // second sink and counted in failed.
        EXPECT_EQ(plintary_table_packages(inputs.data(), 1, options.get(), &out, &told, &failed),
                  S_OK)
            << plintary_last_error_message();
        EXPECT_EQ(rows.text, table.out) << jobs;
        // The command line puts its own name before the message on its error output, and the entry
        // leaves it out. There is one such message here, so one prefix is enough.
        EXPECT_EQ("plintary: " + failures.text, table.err) << jobs;
        EXPECT_EQ(failed, 1u);

        Collected findings;
        const plintary_sink found = findings.Sink();
        size_t errors = 0;
        EXPECT_EQ(plintary_validate_packages(inputs.data(), 1, options.get(), &found, &errors),
                  S_OK)
            << plintary_last_error_message();
        // The JSON document comes without the final line feed, as it does for a single package, so
        // it is added before comparing.
        EXPECT_EQ(findings.text + "\n", json.out) << jobs;
        EXPECT_EQ(errors, 1u);  // the broken package's; b.dwf's make-or-buy is a warning
    }
    // Without "recursive", a folder's own packages alone (b.dwf is below), and a package
    // named beside it after them.
    const std::vector<const char*> flat = {"batch", "batch/sub/b.dwf"};
    Collected text;
    const plintary_sink out = text.Sink();
    size_t errors = 0;
    ASSERT_EQ(plintary_validate_packages(flat.data(), 2, nullptr, &out, &errors), S_OK);
    EXPECT_EQ(text.text, Run({"validate", "batch", "batch/sub/b.dwf"}).out);
    // a.dwf comes before broken.dwf in the folder but has no findings and so no line, which is why
    // the text starts with the broken package.
    EXPECT_EQ(text.text.rfind("batch/broken.dwf: error batch/broken.dwf: ", 0), 0u) << text.text;
    EXPECT_EQ(errors, 1u);

    const plintary_sink file = PathSink("out.txt");
    const std::vector<const char*> none = {"empty"};
    // An array with one null element, to be told apart from an array that is itself null; the
    // messages differ.
    const std::vector<const char*> unset = {nullptr};
    struct Case {
        std::function<HRESULT()> call;
        HRESULT code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { return plintary_validate_packages(none.data(), 1, nullptr, &file, nullptr); },
         PLINTARY_E_FILE_OPEN_Error, "empty: no package (*.dwf) to read"},
        {[&] { return plintary_validate_packages(nullptr, 1, nullptr, &file, nullptr); }, E_POINTER,
         "inputs is null"},
        {[&] { return plintary_validate_packages(unset.data(), 1, nullptr, &file, nullptr); },
         E_POINTER, "inputs[0] is null"},
        {[&] {
             // As with "max-rows", the setter accepts 0 as a count and the call refuses it, this
             // time with the range it allows.
             const Options zero = MakeOptions({{"jobs", "0"}});
             return plintary_validate_packages(inputs.data(), 1, zero.get(), &file, nullptr);
         },
         E_INVALIDARG, "jobs: expected a count from 1 to 4096"},
        {[&] {
             // A table needs its kind, and this is refused before the output is made, although
             // there are packages that could be read.
             return plintary_table_packages(inputs.data(), 1, nullptr, &file, nullptr, nullptr);
         },
         E_INVALIDARG, "of: missing"},
        {[&] {
             const Options misfit = MakeOptions({{"of", "tree"}, {"leaves", "1"}});
             return plintary_table_packages(inputs.data(), 1, misfit.get(), &file, nullptr,
                                            nullptr);
         },
         E_INVALIDARG, "--leaves applies only to --of flat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.code) << c.message;
        EXPECT_EQ(std::string(plintary_last_error_message()).rfind(c.message, 0), 0u)
            << plintary_last_error_message();
        EXPECT_FALSE(fs::exists(dir_ / "out.txt")) << c.message;
    }
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// plintary_create_files: files recorded as attachments of the package data's own or not,
// the tree from tables, each file's stored size told with "stored-sizes", the package's
// bytes told as they are copied to a device; and the refusals of tables given wrongly.
TEST_F(CAbilities, CreateFilesRecordsFilesAndReadsTables) {
    WriteFile(dir_ / "plain.txt", "kept as it is");
    WriteFile(dir_ / "noted.txt", std::string(100000, 'n'));
    WriteFile(dir_ / "items.csv", "itemID,makeBuy\nT-1,Buy\nT-2,Make\n");
    WriteFile(dir_ / "typo.csv", "itemID,makeBuy\nP-1,Mkae\n");
    WriteFile(dir_ / "bad.csv", "itemID,colour\nP-1,red\n");
    // The second field decides whether the file is also recorded as an attachment in the data.
    // Both files go into the package, and only noted.txt, with 1, may appear in the tree.
    const plintary_file files[] = {{"plain.txt", 0}, {"noted.txt", 1}};
    const char* tables[] = {"items=items.csv"};

    Canceller watched;
    Options options = MakeOptions({{"stored-sizes", "1"}});
    plintary_options_set_progress(options.get(), &Canceller::Progress, &watched);
    Collected result;
    const plintary_sink sink = result.Sink();
    ASSERT_EQ(plintary_create_files(nullptr, nullptr, files, 2, tables, 1, "made.dwf",
                                    options.get(), &sink),
              S_OK)
        << plintary_last_error_message();
    const nlohmann::json made = nlohmann::json::parse(result.text);
    ASSERT_EQ(made.at("files").size(), 2u);
    // Entries are listed in the order of the files given, so the second is the one for noted.txt.
    const std::string notedEntry = made.at("files")[1].at("entry");

    char* json = nullptr;
    ASSERT_EQ(plintary_read("made.dwf", &json, nullptr), S_OK) << plintary_last_error_message();
    const nlohmann::json tree = nlohmann::json::parse(json);
    plintary_free(json);
    ASSERT_EQ(tree.at("items").size(), 2u);
    EXPECT_EQ(tree.at("items")[1].at("itemID"), "T-2");
    // A single attachment, whose reference is the entry of noted.txt: plain.txt is stored in the
    // package, and the tree says nothing of it.
    ASSERT_EQ(tree.at("attachments").size(), 1u) << tree.dump();
    EXPECT_EQ(tree.at("attachments")[0].at("universalResourceID"), notedEntry);

    // Stored sizes come through the same callback as the other progress, so they are picked out by
    // kind, in the order of the files.
    std::vector<Told> stored;
    for (const Told& t : watched.told)
        if (t.kind == PLINTARY_PROGRESS_STORED) stored.push_back(t);
    ASSERT_EQ(stored.size(), 2u);
    // For this kind done is the file's own size and total the size it takes in the package: "kept
    // as it is" has 13 characters, and the 100,000 letters shrink to less than 1,000 bytes. Done
    // may therefore be greater than total, unlike in the other kinds.
    EXPECT_EQ(stored[0].done, 13u);
    EXPECT_EQ(stored[1].done, 100000u);
    EXPECT_LT(stored[1].total, 1000u);  // a run of one letter deflates to little

    // To a device the package is copied, and its bytes are told after the items.
    Canceller copying;
    Options quiet = MakeOptions({});
    plintary_options_set_progress(quiet.get(), &Canceller::Progress, &copying);
    ASSERT_EQ(plintary_create_files(nullptr, nullptr, files, 2, nullptr, 0, "/dev/null",
                                    quiet.get(), nullptr),
              S_OK)
        << plintary_last_error_message();
    // The first call about items marks where the storing of the files ends. It must exist before
    // the iterator is used, hence the ASSERT after the search.
    const auto items = std::find_if(copying.told.begin(), copying.told.end(), [](const Told& t) {
        return t.kind == PLINTARY_PROGRESS_ITEMS;
    });
    ASSERT_NE(items, copying.told.end());
    EXPECT_EQ(items->done, 0u);
    // The search starts at the items and not at the beginning, because the bytes of the attached
    // files were told earlier and would be found first.
    const auto copied = std::find_if(
        items, copying.told.end(), [](const Told& t) { return t.kind == PLINTARY_PROGRESS_BYTES; });
    ASSERT_NE(copied, copying.told.end());
    EXPECT_EQ(copied->done, 0u);
    EXPECT_GT(copied->total, 100u);
    EXPECT_EQ(copying.told.back().kind, PLINTARY_PROGRESS_BYTES);
    EXPECT_EQ(copying.told.back().done, copied->total);
    // These options do not ask for stored sizes, so none may be told.
    for (const Told& t : copying.told) EXPECT_NE(t.kind, PLINTARY_PROGRESS_STORED);

    // Here message and detail are compared whole and not by their start, so an unexpected addition
    // to either fails the case.
    struct Refusal {
        std::vector<const char*> tables;
        bool withData;
        bool strict;
        HRESULT code;
        std::string message;
        std::string detail;
    };
    // The order has a use: the strict case leaves a detail behind, and the one after it expects an
    // empty one, so each failure must replace the detail of the last. "Mkae" is only a finding,
    // which matters under strict, while an unknown column is refused without it.
    const std::vector<Refusal> refusals = {
        {{"items"}, false, false, E_INVALIDARG, "--table wants KIND=FILE, not items", ""},
        {{"tree=items.csv"},
         false,
         false,
         E_INVALIDARG,
         "--table tree: not a kind of table that reads back (items, bom, manufacturers, "
         "attachments, attributes, alternates, package)",
         ""},
        {{"items=items.csv"},
         true,
         false,
         E_INVALIDARG,
         "give the EDM data by data or by tables, not both",
         ""},
        {{"items=typo.csv"},
         false,
         true,
         E_INVALIDARG,
         "strict: the tables have findings; nothing written",
         "warning items[0].makeBuy: \"Mkae\" is none of the makeBuy values; it is stored as "
         "\"Other\""},
        {{"items=bad.csv"}, false, false, E_INVALIDARG, "bad.csv:1: colour: unknown column", ""},
    };
    WriteFile(dir_ / "edm.json", Items(1));
    const plintary_source data = PathSource("edm.json");
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        // "strict" is set in each case, to "0" where it is not wanted, which must act as if it had
        // not been given.
        Options strict = MakeOptions({{"strict", r.strict ? "1" : "0"}});
        EXPECT_EQ(plintary_create_files(r.withData ? &data : nullptr, nullptr, nullptr, 0,
                                        r.tables.data(), r.tables.size(), "refused.dwf",
                                        strict.get(), nullptr),
                  r.code);
        EXPECT_EQ(plintary_last_error_message(), r.message);
        EXPECT_EQ(plintary_last_error_detail(), r.detail);
        // All refusals share one output name, so a package written by mistake would be seen at
        // once and in the cases that follow.
        EXPECT_FALSE(fs::exists(dir_ / "refused.dwf"));
    }
}

}  // namespace
