// The flat C entry, through the public header and the shared library alone, against the
// command line: the same documents byte for byte, the same codes and messages.
#include <plintary/plintary.h>

#include "capi/capi_test_support.h"
#include "cli/cli_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using CliTest::DamageEntry;
using CliTest::FileText;
using CliTest::WriteFile;

// A document handed out by the entry, freed when it goes.
struct Document {
    // This is the slot the entry writes to through &text. It stays null when a call hands nothing
    // out, and the destructor then passes that null on, which plintary_free takes. Keep one
    // Document for each text handed out: a copy would hold the same pointer and free it a second
    // time.
    char* text = nullptr;
    size_t length = 0;
    ~Document() { plintary_free(text); }
    // The string is built from the pointer and length, not up to the first zero byte, so a length
    // that disagrees with the text shows up in the comparisons. Null is handled apart because
    // std::string can't be built from a null pointer.
    std::string str() const { return text != nullptr ? std::string(text, length) : std::string(); }
};

// HRESULT is signed and a failure has the top bit set, so the cast gives %X the unsigned argument
// it needs. 0x80040204 becomes the ten characters "0x80040204", with upper case digits, as the
// command line's stderr must show them. The buffer of 16 has room for these and the terminator.
std::string Hex(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

// Every call runs in the test's own directory, which is also the component's temporary
// directory's parent, as the command line's tests do.
class CEntry : public CEntryTest::InOwnFolder {
protected:
    // Relative names in files and output are found from dir_, which the fixture made the working
    // directory. A failed call is reported but doesn't end the test: the caller then gets whatever
    // was handed out, an empty string if nothing was, so a parse of the result can throw after the
    // first report.
    std::string Create(const std::string& data, const std::vector<const char*>& files,
                       const char* output, const char* base = nullptr) {
        Document result;
        // An empty data string goes in as a non-null pointer with size 0, which counts as no data.
        // A null pointer with a size other than 0 is refused, as the null argument test below
        // shows.
        const HRESULT hr = plintary_create(data.data(), data.size(), base, files.data(),
                                           files.size(), output, &result.text, &result.length);
        EXPECT_EQ(hr, S_OK) << plintary_last_error_message();
        return result.str();
    }
};

// The fixture changes the working directory before each test, so PLINTARY_SOURCE_DIR has to be an
// absolute path for the examples to be found.
const std::string kExamples = std::string(PLINTARY_SOURCE_DIR) + "/examples";

// One package is taken through create, read, info and extract, and each document is held against
// what the command line prints for the same step. The later steps use the example.dwf of the
// first, so the order matters.
TEST_F(CEntry, WritesAndReadsTheDocumentsOfTheCommandLine) {
    const std::string data = FileText(kExamples + "/assembly.json");
    WriteFile(dir_ / "note.txt", "a note");
    // The data is handed over as text without a path, so base names the folder for the files it
    // mentions. note.txt is in dir_ and not in that folder: names in the files argument are found
    // from the working directory, whatever base says.
    const std::string created = Create(data, {"note.txt"}, "example.dwf", kExamples.c_str());
    // A success clears the last error too, so code and message can be read after any call and tell
    // of that call alone.
    EXPECT_EQ(plintary_last_error_code(), S_OK);
    EXPECT_STREQ(plintary_last_error_message(), "");
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());

    // The command line's create of the same input prints the same document but for the
    // entry names, which are new for every package.
    const CliTest::Outcome cli = Run({"create", "--data", kExamples + "/assembly.json", "--attach",
                                      "note.txt", "-o", "cli.dwf"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const std::regex entry("[0-9A-F]{32}");
    // Three differences are evened out before the comparison: the newline that the command line
    // prints after the document, the entry names, each run of 32 digits becoming "E", and the
    // package's own name, cli.dwf against example.dwf.
    EXPECT_EQ(std::regex_replace(created + "\n", entry, "E"),
              std::regex_replace(std::regex_replace(cli.out, entry, "E"), std::regex("cli\\.dwf"),
                                 "example.dwf"));

    Document tree, info;
    ASSERT_EQ(plintary_read("example.dwf", &tree.text, &tree.length), S_OK)
        << plintary_last_error_message();
    EXPECT_EQ(tree.str() + "\n", Run({"read", "example.dwf"}).out);
    // The length leaves out the terminator, and the text has one all the same, so a caller may use
    // it as a plain C string.
    EXPECT_EQ(tree.text[tree.length], '\0');
    ASSERT_EQ(plintary_info("example.dwf", &info.text, &info.length), S_OK)
        << plintary_last_error_message();
    EXPECT_EQ(info.str() + "\n", Run({"info", "example.dwf"}).out);

    // The search runs over raw JSON, where a backslash is written twice, so the literal stands for
    // TavroEDM and two backslashes: 8 + 2 = 10 characters to skip. The 36 taken after them are the
    // 32 digits of the name and a four-character extension such as ".csv". The entry's real name
    // has one backslash. The first such name in the document has to be the one stored from
    // bom.csv, which the copy is compared with below.
    const size_t at = created.find("TavroEDM\\\\");
    ASSERT_NE(at, std::string::npos);
    const std::string stored = "TavroEDM\\" + created.substr(at + 10, 36);
    ASSERT_EQ(plintary_extract("example.dwf", stored.c_str(), "copy.csv"), S_OK)
        << plintary_last_error_message();
    EXPECT_EQ(FileText(dir_ / "copy.csv"), FileText(kExamples + "/bom.csv"));
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

TEST_F(CEntry, WithoutOutputThePackageStaysInTheTemporaryDirectory) {
    // With no data, no files and no output there is still a package, and the document's "package"
    // member is the way to learn where it is. It lands in temporary_ because the fixture points
    // TMPDIR there, so this test can't expect that folder to be empty at the end.
    const fs::path package =
        nlohmann::json::parse(Create("", {}, nullptr)).at("package").get<std::string>();
    EXPECT_EQ(package.parent_path(), temporary_);
    EXPECT_TRUE(
        std::regex_match(package.filename().string(), std::regex("[0-9A-F]{32}_Gorvex\\.dwf")));
    Document tree;
    ASSERT_EQ(plintary_read(package.c_str(), &tree.text, &tree.length), S_OK) << package;
    EXPECT_EQ(tree.str() + "\n", Run({"read", package.string()}).out);
}

// What the command line refuses, the entry refuses with the same code and message: its
// stderr is "plintary: MESSAGE (0xCODE)" for a component failure, "plintary: MESSAGE" for
// bad data (the document's name before a syntax error's message), and no package is left.
TEST_F(CEntry, RefusesWhatTheCommandLineRefuses) {
    // text.dwf has a header line and no archive behind it, for the failures to open. good.dwf is a
    // sound package, so the extract cases get past opening and fail on the entry or on the output.
    WriteFile(dir_ / "present.txt", "present");
    WriteFile(dir_ / "text.dwf", "(DWF V06.00) but nothing after the header\n");
    ASSERT_EQ(Run({"create", "--attach", "present.txt", "-o", "good.dwf"}).status, 0);
    struct Case {
        std::string data;               // for create
        // Left empty, this means the loop writes data to edm.json and runs create on it. A case
        // that needs other arguments gives them in full, and its data is then not used.
        std::vector<std::string> cli;   // the command line's arguments
        // The call is stored and not made here, so that the loop can run it after the command line
        // and read its error straight away.
        std::function<HRESULT()> call;  // the entry's call
        HRESULT code;
        std::string message;
    };
    const auto create = [](const char* data, std::vector<const char*> files = {}) {
        // Both captures are copies because the closure outlives this call of create. The data
        // pointer stays good since the cases pass string literals. The closure passes null for the
        // text and its length: a caller that doesn't want the document may leave both out.
        return [data, files] {
            return plintary_create(data, std::strlen(data), nullptr, files.data(), files.size(),
                                   "out.dwf", nullptr, nullptr);
        };
    };
    // The read and info cases share this one. As each of them must fail without handing anything
    // out, its text stays null through the whole loop, which is checked after every case.
    Document json;
    // The messages are pinned word for word, positions included: {"items": [ is 11 characters
    // long, so the input that ends there fails at column 12. The case with the byte 0xFF leaves
    // its message empty, and only its agreement with the command line is checked.
    const std::vector<Case> cases = {
        {R"({"items": [{"isTopLevel": true}]})",
         {},
         create(R"({"items": [{"isTopLevel": true}]})"),
         E_INVALIDARG,
         "items[0].isTopLevel: expected a string"},
        {R"({"items": [{"colour": "red"}]})",
         {},
         create(R"({"items": [{"colour": "red"}]})"),
         E_INVALIDARG,
         "items[0].colour: unknown key"},
        {"[]", {}, create("[]"), E_INVALIDARG, "top level: expected an object"},
        {R"({"items": [)",
         {},
         create(R"({"items": [)"),
         E_INVALIDARG,
         "parse error at line 1, column 12: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"{\"a\xFF\": 1}", {}, create("{\"a\xFF\": 1}"), E_INVALIDARG, ""},
        {R"({"attachments": [{"file": "absent.pdf"}]})",
         {},
         create(R"({"attachments": [{"file": "absent.pdf"}]})"),
         static_cast<HRESULT>(0x80040204),
         "FILE_OPEN_Error"},
        {"",
         {"create", "--attach", "present.txt", "--attach", "absent.txt", "-o", "out.dwf"},
         create("", {"present.txt", "absent.txt"}),
         static_cast<HRESULT>(0x80040204),
         "FILE_OPEN_Error"},
        {"",
         {"create", "--attach", "present.txt", "-o", "absent/out.dwf"},
         [] {
             const char* files[] = {"present.txt"};
             // Null data with size 0 is accepted as no data, the counterpart of a command line
             // without --data. The failure must therefore come from the folder that doesn't exist.
             return plintary_create(nullptr, 0, nullptr, files, 1, "absent/out.dwf", nullptr,
                                    nullptr);
         },
         static_cast<HRESULT>(0x80040206),
         "cannot write absent/out.dwf: No such file or directory"},
        {"",
         {"read", "text.dwf"},
         [&] { return plintary_read("text.dwf", &json.text, &json.length); },
         static_cast<HRESULT>(0x80040204),
         "FILE_OPEN_Error"},
        {"",
         {"read", "absent.dwf"},
         [&] { return plintary_read("absent.dwf", &json.text, &json.length); },
         static_cast<HRESULT>(0x80040204),
         "FILE_OPEN_Error"},
        {"",
         {"info", "text.dwf"},
         [&] { return plintary_info("text.dwf", &json.text, &json.length); },
         static_cast<HRESULT>(0x80040204),
         "FILE_OPEN_Error"},
        {"",
         {"extract", "good.dwf", "TavroEDM\\absent.bin", "-o", "absent.bin"},
         [] { return plintary_extract("good.dwf", "TavroEDM\\absent.bin", "absent.bin"); },
         static_cast<HRESULT>(0x80040203),
         "File_Not_In_DWF"},
        {"",
         {"extract", "good.dwf", "manifest.xml", "-o", "no/such/dir/m.xml"},
         [] { return plintary_extract("good.dwf", "manifest.xml", "no/such/dir/m.xml"); },
         static_cast<HRESULT>(0x80040206),
         "cannot write no/such/dir/m.xml: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.cli;
        if (arguments.empty()) {
            WriteFile(dir_ / "edm.json", c.data);
            arguments = {"create", "--data", "edm.json", "-o", "out.dwf"};
        }
        const CliTest::Outcome cli = Run(arguments);
        const HRESULT hr = c.call();
        // The message is copied before the other calls, so the comparisons below don't depend on
        // how long the entry keeps its buffer.
        const std::string message = plintary_last_error_message();
        EXPECT_EQ(hr, c.code) << message;
        EXPECT_EQ(plintary_last_error_code(), c.code);
        const std::string detail = plintary_last_error_detail();
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        }
        // Refusals come in three kinds. Bad data exits with 2 and prints no code. An output that
        // can't be written exits with 1 and prints no code either. Any other component failure
        // exits with 1 and prints code and detail.
        if (c.code == E_INVALIDARG) {
            EXPECT_EQ(detail, "");
            EXPECT_EQ(cli.status, 2) << cli.err;
            // rfind with position 0 asks whether the message starts with the words. A syntax error
            // concerns the file as a whole, so the command line puts "edm.json: " before it;
            // "items[0].colour: unknown key" already says where it is and gets no file name.
            const bool syntax =
                message.rfind("parse error", 0) == 0 || message.rfind("syntax error", 0) == 0;
            EXPECT_EQ(cli.err,
                      "plintary: " + std::string(syntax ? "edm.json: " : "") + message + "\n");
        } else if (message.rfind("cannot ", 0) == 0) {
            // These have the code 0x80040206 but are told apart by their wording, because the
            // command line leaves the code out of what it prints for them.
            EXPECT_EQ(detail, "");
            EXPECT_EQ(cli.status, 1);
            EXPECT_EQ(cli.err, "plintary: " + message + "\n");
        } else {  // the component's failure: its message text, code and detail
            EXPECT_NE(detail, "") << message;
            EXPECT_EQ(cli.status, 1);
            // For a missing package this gives "plintary: FILE_OPEN_Error (0x80040204): " and then
            // the detail. The detail's wording isn't pinned, only that there is one and that both
            // sides give the same.
            EXPECT_EQ(cli.err, "plintary: " + message + " (" + Hex(c.code) + "): " + detail + "\n");
        }
        // The command line and the entry are given the same output names, so one look after both
        // covers either of them.
        EXPECT_FALSE(fs::exists(dir_ / "out.dwf")) << message;
        EXPECT_FALSE(fs::exists(dir_ / "absent.bin")) << message;
        EXPECT_TRUE(TemporaryDirectoryIsEmpty()) << message;
        EXPECT_EQ(json.text, nullptr);
    }
}

// A copy that fails half way, on a damaged entry, leaves the file that was at the output as
// it was, for the entry as for the command line, and nothing beside it.
TEST_F(CEntry, AFailedExtractionLeavesTheOldFile) {
    std::string plan;
    // The lines come to 86,890 bytes, enough content for a copy to have something to break off in.
    for (int i = 0; i < 4000; ++i) plan += "line " + std::to_string(i) + " of the plan\n";
    WriteFile(dir_ / "plan.txt", plan);
    const std::string created = Create("", {"plan.txt"}, "damaged.dwf");
    // Parsing undoes the JSON escapes, so this is the entry's real name and goes to DamageEntry
    // and to both extractions as it is.
    const std::string entry = nlohmann::json::parse(created).at("files")[0].at("entry");
    DamageEntry(dir_ / "damaged.dwf", entry);
    WriteFile(dir_ / "old.txt", "the old file");

    const CliTest::Outcome cli = Run({"extract", "damaged.dwf", entry, "-o", "old.txt"});
    EXPECT_EQ(cli.status, 1) << cli.err;
    // Both extractions aim at the same old.txt. It is checked here and again after the second, so
    // that a change can be put down to the right one.
    EXPECT_EQ(FileText(dir_ / "old.txt"), "the old file");
    const HRESULT hr = plintary_extract("damaged.dwf", entry.c_str(), "old.txt");
    // Which failure the damage gives isn't fixed here. The next check still ties it down, as code,
    // message and detail must be those the command line printed.
    EXPECT_TRUE(FAILED(hr)) << plintary_last_error_message();
    EXPECT_EQ(cli.err, "plintary: " + std::string(plintary_last_error_message()) + " (" + Hex(hr) +
                           "): " + plintary_last_error_detail() + "\n");
    EXPECT_EQ(FileText(dir_ / "old.txt"), "the old file");
    // A half-written copy kept beside the output under a name starting with ".old.txt" would be
    // found here. A change to how such names are formed has to be followed in this prefix, or the
    // loop passes without looking at anything.
    for (const auto& file : fs::directory_iterator(dir_))
        EXPECT_EQ(file.path().filename().string().rfind(".old.txt", 0), std::string::npos)
            << file.path();
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

// Null arguments fail, naming the argument; nothing is handed out, nothing crashes.
TEST_F(CEntry, NullArgumentsFailWithoutACrash) {
    // present.txt isn't written in this test, so the expected "files[1] is null" also shows that
    // the pointers are checked before a missing file is reported.
    const char* missing[] = {"present.txt", nullptr};
    // Any non-null address would do as a marker that the entry can't have handed out. It is only
    // compared, not read through or freed.
    char* const untouched = reinterpret_cast<char*>(&missing);
    char* out = untouched;
    size_t length = 7;
    struct Case {
        std::function<HRESULT()> call;
        const char* message;
        bool handsOut;  // the call was given out and length, which it must clear
    };
    // a.dwf doesn't exist either: a null json, entry or output has to be refused before the
    // package is opened, or the code would be that of a failed opening.
    const Case cases[] = {
        {[&] { return plintary_create(nullptr, 3, nullptr, nullptr, 0, nullptr, &out, &length); },
         "data is null", true},
        {[&] { return plintary_create("{}", 2, nullptr, nullptr, 2, nullptr, &out, &length); },
         "files is null", true},
        {[&] { return plintary_create("{}", 2, nullptr, missing, 2, nullptr, &out, &length); },
         "files[1] is null", true},
        {[&] { return plintary_read(nullptr, &out, &length); }, "package is null", true},
        {[&] { return plintary_read("a.dwf", nullptr, &length); }, "json is null", false},
        {[&] { return plintary_info(nullptr, &out, &length); }, "package is null", true},
        {[&] { return plintary_info("a.dwf", nullptr, nullptr); }, "json is null", false},
        {[&] { return plintary_extract(nullptr, "e", "o"); }, "package is null", false},
        {[&] { return plintary_extract("a.dwf", nullptr, "o"); }, "entry is null", false},
        {[&] { return plintary_extract("a.dwf", "e", nullptr); }, "output is null", false},
    };
    for (const Case& c : cases) {
        // A call that clears out leaves null behind, so the marker is put back each time.
        // Otherwise a later call that forgot to clear it would still pass.
        out = untouched;
        length = 7;
        EXPECT_EQ(c.call(), E_POINTER) << c.message;
        EXPECT_EQ(plintary_last_error_code(), E_POINTER);
        EXPECT_STREQ(plintary_last_error_message(), c.message);
        EXPECT_EQ(out, c.handsOut ? nullptr : untouched) << c.message;
    }
    EXPECT_TRUE(TemporaryDirectoryIsEmpty());
    // Freeing null does nothing. Document's destructor relies on this after each failed call.
    plintary_free(nullptr);
}

// The last error belongs to the thread that made the call.
TEST_F(CEntry, TheLastErrorIsThePerThreadOne) {
    Document json;
    ASSERT_EQ(plintary_read("absent.dwf", &json.text, &json.length),
              static_cast<HRESULT>(0x80040204));
    // Both start with values that differ from the expected ones, so the checks can't pass unless
    // the thread really wrote them.
    std::string other = "unset";
    HRESULT otherCode = 1;
    // The thread is joined in the same statement, so its results can be read below without a lock.
    std::thread([&] {
        otherCode = plintary_last_error_code();
        other = plintary_last_error_message();
    }).join();
    EXPECT_EQ(otherCode, S_OK);
    EXPECT_EQ(other, "");
    // The other thread's questions leave this thread's error as it was. The successful creation
    // that follows is what clears it.
    EXPECT_STREQ(plintary_last_error_message(), "FILE_OPEN_Error");
    Create("", {}, "a.dwf");
    EXPECT_EQ(plintary_last_error_code(), S_OK);
    EXPECT_STREQ(plintary_last_error_message(), "");
}

// The identities that the module exports are those of the interface table, which the
// generated header gives the type library's version and the ProgIDs of.
TEST(PublicHeaders, TheExportedIdentitiesAnswerTheModule) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(
        DllGetClassObject(CLSID_CEDMItem, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
        S_OK);
    IEDMItem* item = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IEDMItem, reinterpret_cast<void**>(&item)),
              S_OK);
    IUnknown* same = nullptr;
    // IDispatch derives from IUnknown, so its pointer can be kept in an IUnknown variable, which
    // is enough for the Release below. The query adds a reference of its own, hence three releases
    // for factory, item and same.
    EXPECT_EQ(item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&same)), S_OK);
    BSTR text = PlintaryBstrFromUtf8("buy", 3);
    EXPECT_EQ(item->put_makeBuy(text), S_OK);
    BSTR makeBuy = nullptr;
    EXPECT_EQ(item->get_makeBuy(&makeBuy), S_OK);
    char* utf8 = PlintaryUtf8FromBstr(makeBuy, nullptr);
    // The value went in as "buy" and comes back as "Buy": the property gives its own spelling and
    // not the caller's.
    EXPECT_STREQ(utf8, "Buy");
    // Each string goes back to the allocator it came from: the UTF-8 text to CoTaskMemFree, both
    // BSTRs to SysFreeString, the one read from the property included, since the caller owns it.
    CoTaskMemFree(utf8);
    SysFreeString(makeBuy);
    SysFreeString(text);
    same->Release();
    item->Release();
    factory->Release();
    EXPECT_STREQ(PlintaryResultText(PLINTARY_E_FILE_OPEN_Error), "FILE_OPEN_Error");
    EXPECT_EQ(PLINTARY_E_Target_Dwf_File_Format_Not_Match_GorvexWrapper,
              static_cast<HRESULT>(0x80040217));
    // Only codes with a text of their own are answered. For a general code such as E_FAIL the
    // result is null, so callers must check before they print it.
    EXPECT_EQ(PlintaryResultText(E_FAIL), nullptr);
    EXPECT_EQ(std::string(PlintaryVersion()), PLINTARY_VERSION);
    EXPECT_EQ(PLINTARY_TYPE_LIBRARY_VERSION_MINOR, 2);
    // The ProgID is shorter than the name of its constant, without "ListItem", so it can't be
    // derived from the class name.
    EXPECT_STREQ(PLINTARY_PROGID_CEDMApprovedManufacturerListItem,
                 "Plintary.CEDMApprovedManufacturer");
    // The library's identity isn't a class, so the module must refuse it. The factory variable was
    // released above and is only reused as a place for the answer; nothing is handed out that
    // would need a release.
    EXPECT_EQ(
        DllGetClassObject(LIBID_PlintaryLib, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
        CLASS_E_CLASSNOTAVAILABLE);
}

}  // namespace
