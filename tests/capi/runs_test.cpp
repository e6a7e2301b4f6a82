// The C entry's creation run against the same run of a scripting client, which reaches the
// wrapper and every data object late bound (GetIDsOfNames, then Invoke by the DISPID it
// answers): the same EDM data and files give the same package, entry for entry, with a
// byte-identical EDM document. The script is expanded from the description of the EDM
// tree, so every property, list and single child of the JSON form has its call.
#include "capi_test_support.h"

#include "edm/edm_description.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What the JSON form of one element class calls late bound: a property put for each
// attribute, and for each child key the member that adds (a list) or sets (a single
// child) the child.
struct ChildCall {
    std::string member;
    std::string childClass;
};
// The macros and Calls() fill this from the EDM description, and Fill then looks up each JSON key
// in it, so the script holds no property or member names of its own for the tree.
struct ClassCalls {
    std::vector<std::string> properties;
    std::map<std::string, ChildCall> children;  // by JSON key; "" for a class's own list
};

// Each macro turns one row of the EDM description into a braced initializer of strings. Here the
// row keeps its kind, its name and its b argument, which Calls() compares with a child's Name.
#define PLINTARY_TEST_MEMBER(X, kind, dispid, name, a, b, result) {#kind, #name, #b},
#define PLINTARY_TEST_ATTRIBUTE(name, initial, validity, position) #name,
#define PLINTARY_TEST_CHILD(Child, Name, key) {#Name, key, #Child},
// Pastes the class name into the names of its three description lists and gives one map entry,
// {class name, Described}. The inner braces follow the field order of Described, so a change of
// order there needs the same change here.
#define PLINTARY_TEST_CLASS(Class, element, opening)                                               \
    {#Class,                                                                                       \
     {{PLINTARY_EDM_ATTRIBUTES_##Class(PLINTARY_TEST_ATTRIBUTE)},                                  \
      {PLINTARY_EDM_CHILDREN_##Class(PLINTARY_TEST_CHILD, PLINTARY_TEST_CHILD)},                   \
      {PLINTARY_EDM_MEMBERS_##Class(PLINTARY_TEST_MEMBER, _)}}},

struct Described {
    std::vector<std::string> attributes;
    std::vector<std::vector<std::string>> children;  // Name, JSON key, class
    std::vector<std::vector<std::string>> members;   // kind, name, child's Name
};

// The table is built once, on first use, and shared by every Fill. The description lists children
// and members apart, so building it means joining the two.
const std::map<std::string, ClassCalls>& Calls() {
    static const std::map<std::string, ClassCalls> calls = [] {
        const std::map<std::string, Described> described = {
            PLINTARY_EDM_CLASSES(PLINTARY_TEST_CLASS)};
        std::map<std::string, ClassCalls> made;
        for (const auto& [name, d] : described) {
            ClassCalls& c = made[name];
            c.properties = d.attributes;
            // A child belongs to the ADD or SET member whose third string equals the child's Name.
            // The entry is stored under the JSON key, with the member to invoke and the child's
            // class; a child without such a member gets no entry, and Fill would then treat its
            // key as a property.
            for (const auto& child : d.children)
                for (const auto& member : d.members)
                    if ((member[0] == "ADD" || member[0] == "SET") && member[2] == child[0])
                        c.children[child[1]] = {member[1], child[2]};
        }
        return made;
    }();
    return calls;
}

#undef PLINTARY_TEST_CLASS
#undef PLINTARY_TEST_CHILD
#undef PLINTARY_TEST_ATTRIBUTE
#undef PLINTARY_TEST_MEMBER

// Widens char by char without decoding, so it is right only for ASCII, such as the member names of
// the description. Text values go through NewText instead.
std::u16string Units(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Owns what the VARIANT holds: VariantClear frees a string or releases an object when the scope
// ends. It does not free what a VT_BYREF value points to.
struct Variant {
    VARIANT value;
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
};

// Takes over one reference without an AddRef and releases it at the end. A move empties the
// source, so the reference is released once.
struct Dispatch {
    IDispatch* object = nullptr;
    explicit Dispatch(IDispatch* held = nullptr) : object(held) {}
    Dispatch(Dispatch&& other) noexcept : object(other.object) { other.object = nullptr; }
    ~Dispatch() {
        if (object != nullptr) object->Release();
    }
};

// The name is copied to a local buffer because GetIDsOfNames takes non-const strings. A failed
// lookup is recorded for the test but does not stop it.
DISPID IdOf(IDispatch& object, const std::string& name) {
    std::u16string units = Units(name);
    LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(&units[0])};
    DISPID id = 0;
    EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
}

// The caller owns the new string: it is either put in a Variant, which clears it, or freed with
// SysFreeString.
BSTR NewText(const std::string& utf8) { return PlintaryBstrFromUtf8(utf8.data(), utf8.size()); }

// Frees only the UTF-8 copy it makes; the BSTR stays the caller's.
std::string TextOf(BSTR text) {
    size_t length = 0;
    char* utf8 = PlintaryUtf8FromBstr(text, &length);
    const std::string copy(utf8 != nullptr ? utf8 : "", length);
    CoTaskMemFree(utf8);
    return copy;
}

// A method by name with the arguments (in the order a script writes them); its result.
void Call(IDispatch& object, const std::string& name, std::vector<VARIANT> arguments,
          VARIANT* result) {
    // DISPPARAMS holds its arguments last first, so (a, b) is passed as {b, a}. The VARIANTs are
    // copied bit for bit, and what they hold still belongs to the caller.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A fatal assertion in a helper returns from the helper alone. The caller goes on with an
    // unset result, which is why CallForObject checks the type before it uses the pointer.
    ASSERT_EQ(object.Invoke(IdOf(object, name), IID_NULL, 0, DISPATCH_METHOD, &parameters, result,
                            nullptr, nullptr),
              S_OK)
        << name;
}

Dispatch CallForObject(IDispatch& object, const std::string& name) {
    Variant result;
    Call(object, name, {}, &result.value);
    EXPECT_EQ(result.value.vt, VT_DISPATCH) << name;
    if (result.value.vt != VT_DISPATCH) return Dispatch();
    // Marking the VARIANT empty passes its reference to the Dispatch; otherwise both destructors
    // would release it. Only the type field changes, so pdispVal can still be read on the next
    // line.
    result.value.vt = VT_EMPTY;
    return Dispatch(result.value.pdispVal);
}

void Put(IDispatch& object, const std::string& name, const std::string& value) {
    Variant argument;
    argument.value.vt = VT_BSTR;
    argument.value.bstrVal = NewText(value);
    // A property put must pass its value as an argument named DISPID_PROPERTYPUT, hence one
    // argument and one named argument in the counts.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&argument.value, &named, 1, 1};
    EXPECT_EQ(object.Invoke(IdOf(object, name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters,
                            nullptr, nullptr, nullptr),
              S_OK)
        << name;
}

// An attachment whose "file" the script stores once the tree is filled, as create does.
struct Named {
    // Holds a reference of its own, because the Dispatch that Fill worked through is gone by the
    // time the file is stored.
    Dispatch attachment;
    std::string path;
    // The attachment's JSON as the document gave it, consulted later so that a property it already
    // set is not overwritten.
    Json given;
};

// Fills the object of the class from the JSON object by late-bound calls.
void Fill(IDispatch& object, const std::string& className, const Json& value,
          std::vector<Named>& named) {
    const ClassCalls& calls = Calls().at(className);
    for (const auto& [key, member] : value.items()) {
        // "file" is no property of the EDM object but the path of a file to store, so it is set
        // aside until the whole tree is filled.
        if (key == "file") {
            // The comma expression adds a reference before Dispatch takes the pointer, which
            // balances the Release in its destructor.
            named.push_back(
                {Dispatch((object.AddRef(), &object)), member.get<std::string>(), value});
            continue;
        }
        // A key that names no child is taken as a property of the same name. Its value must be a
        // JSON string, as get throws on other types.
        const auto child = calls.children.find(key);
        if (child == calls.children.end()) {
            Put(object, key, member.get<std::string>());
            continue;
        }
        const ClassCalls& childCalls = Calls().at(child->second.childClass);
        // Here the JSON leaves out a level that the objects have. The member is called once for
        // the holder, and each element is then added through the holder's own list, found under
        // the key "".
        if (member.is_array() && childCalls.properties.empty()) {
            // A class without attributes is the array of its own list.
            const Dispatch holder = CallForObject(object, child->second.member);
            const ChildCall& list = childCalls.children.at("");
            for (const Json& element : member)
                Fill(*CallForObject(*holder.object, list.member).object, list.childClass, element,
                     named);
        } else if (member.is_array()) {
            // Each element calls the adding member anew and fills the object it answers. The
            // temporary Dispatch lives to the end of the full expression, so the object is held
            // throughout the recursive Fill.
            for (const Json& element : member)
                Fill(*CallForObject(object, child->second.member).object, child->second.childClass,
                     element, named);
        } else {
            Fill(*CallForObject(object, child->second.member).object, child->second.childClass,
                 member, named);
        }
    }
}

// A creation run of a scripting client: InitCreator, the tree filled, the attachments'
// files stored with AddEPlotPage and the attachments completed by property puts (what the
// document gave left alone), the other files stored, FinishCreator. Answers the package.
std::string CreateLateBound(const Json& data, const std::vector<std::string>& files) {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_CGorvexWrapper, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory)),
              S_OK);
    IDispatch* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&made)),
              S_OK);
    factory->Release();
    const Dispatch wrapper(made);
    BSTR path = nullptr;
    Variant out;
    // InitCreator writes the package path through this pointer. Clearing the VARIANT leaves the
    // string alone, so it is freed by hand below, after TextOf has copied it.
    out.value.vt = VT_BYREF | VT_BSTR;
    out.value.pbstrVal = &path;
    Variant root;
    Call(*wrapper.object, "InitCreator", {out.value}, &root.value);
    const std::string package = TextOf(path);
    SysFreeString(path);
    std::vector<Named> named;
    Fill(*root.value.pdispVal, "EDMPackageData", data, named);
    // Stores one file and answers the name of its entry in the package. The text is copied before
    // the Variants are cleared on return.
    const auto store = [&](const std::string& file) {
        Variant argument;
        argument.value.vt = VT_BSTR;
        argument.value.bstrVal = NewText(file);
        Variant entry;
        Call(*wrapper.object, "AddEPlotPage", {argument.value}, &entry.value);
        return TextOf(entry.value.bstrVal);
    };
    for (const Named& file : named) {
        const std::string entry = store(file.path);
        // For notes.txt, 70000 letters and the 6 bytes of "notes\n" give a fileSize of "70006".
        // Its fileName would be "notes.txt", but the document gives "kept.txt", so that put is
        // left out.
        const std::map<std::string, std::string> completed = {
            {"universalResourceID", entry},
            {"fileName", fs::path(file.path).filename().string()},
            {"fileSize", std::to_string(fs::file_size(file.path))},
            {"isFileInPackage", "Yes"}};
        for (const auto& [property, value] : completed)
            if (!file.given.contains(property)) Put(*file.attachment.object, property, value);
    }
    // The listing keeps the order of the entries, so these files have to follow the attachments'
    // files here just as they do in the C entry's run.
    for (const std::string& file : files) store(file);
    // Drops the references to the attachments before the run is finished.
    named.clear();
    Call(*wrapper.object, "FinishCreator", {}, nullptr);
    return package;
}

// The package as the tests' independent reader lists it: each entry's name and bytes (the
// EDM document's as they are, others by their SHA-256), with each name a run gave at random
// (32 hex digits: folders, stored files) replaced by its place among them.
std::string Listing(const std::string& package) {
    // setdefault numbers the random names by first appearance: the first becomes #0, a new one #1,
    // and a repeated name keeps its number. Links between entry names and the EDM document thus
    // stay comparable. Apart from the EDM document, .xml entries are listed by name only.
    const std::string script =
        "import hashlib, re, sys, zipfile\n"
        "names = {}\n"
        "def plain(text):\n"
        "    return re.sub('[0-9A-F]{32}', lambda m: '#%d' % names.setdefault(m.group(0), "
        "len(names)), text)\n"
        "package = zipfile.ZipFile(sys.argv[1])\n"
        "for info in package.infolist():\n"
        "    data = package.read(info)\n"
        "    print(plain(info.filename))\n"
        "    if info.filename.endswith('EDMdata.xml'):\n"
        "        print(plain(data.decode('utf-8')))\n"
        "    elif not info.filename.endswith('.xml'):\n"
        "        print(hashlib.sha256(data).hexdigest())\n";
    // Python's error output joins the listing, so a failed script shows up in the test's message
    // rather than as an empty text.
    const std::string command =
        "python3 -c " + CliTest::Quote(script) + " " + CliTest::Quote(package) + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot run python3";
    std::string listing;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
    pclose(pipe);
    return listing;
}

class EngineParity : public CEntryTest::InOwnFolder {};

TEST_F(EngineParity, ACreationThroughTheCEntryWritesWhatALateBoundClientWrites) {
    ASSERT_TRUE(CliTest::HasPython());
    CliTest::WriteFile(dir_ / "drawing.pdf", "%PDF-1.4 a drawing\n");
    CliTest::WriteFile(dir_ / "notes.txt", std::string(70000, 'n') + "notes\n");
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end: 3 control bytes and 5 letters make 8.
    CliTest::WriteFile(dir_ / "extra.bin", std::string("\0\1\2extra", 8));
    const std::string drawing = (dir_ / "drawing.pdf").string();
    const std::string notes = (dir_ / "notes.txt").string();
    const std::string extra = (dir_ / "extra.bin").string();
    const struct {
        const char* name;
        Json data;
        std::vector<std::string> files;
    } cases[] = {
        {"no data at all", Json::object(), {}},
        {"values a data object normalises",
         Json::parse(R"({"documentID": "D-1", "description": "tab\there, nl\nthere, <&>\"'",
           "items": [{"itemID": "A", "makeBuy": "bUY", "globalLifeCyclePhase": "production",
                      "isTopLevel": "yes", "itemUniqueID": "U-1", "globalMinQuantity": "0"},
                     {"itemID": "\u00c5ngstr\u00f6m \ud83d\ude00 \u4e2d", "makeBuy": "Other",
                      "description": "\u0001\u001f control"}],
           "otherAttributes": [{"groupLabel": "G", "attributes": [
               {"name": "flag", "value": "1", "dataType": "boolean"},
               {"name": "n", "dataType": "urireference", "units": ""}]}]})"),
         {}},
        {"a full tree with files",
         Json::parse(R"({"documentID": "D-2",
           "attachments": [{"file": "drawing.pdf", "description": "at the package"}],
           "items": [{"itemID": "TOP", "revisionID": "B",
             "billOfMaterial": [{"billOfMaterialItemID": "P-1", "itemQuantity": "2",
                                 "billOfMaterialType": "subassembly",
                                 "attachments": [{"file": "notes.txt", "fileName": "kept.txt"}],
                                 "otherAttributes": [{"groupLabel": "line"}]}],
             "approvedManufacturerList": [{"manufacturerPartID": "M-1",
                 "globalManufacturerPartStatusCode": "approved",
                 "alternateIdentifiers": [{"alternateIdentifierNumber": "ALT-1"}]}],
             "alternateIdentifiers": [{"alternateIdentifierNumber": "ALT-2",
                                       "description": "second"}],
             "attachments": [{"universalResourceID": "elsewhere.pdf"}]},
            {"itemID": "P-1", "itemUniqueID": ""}]})"),
         {extra, notes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = c.data.dump();
        // The pointers refer to strings held by the case itself, so they stay valid through the
        // call.
        std::vector<const char*> files;
        for (const std::string& file : c.files) files.push_back(file.c_str());
        const std::string viaEntry = (dir_ / "entry.dwf").string();
        // dir_ goes in as the folder for relative "file" names, so "drawing.pdf" in the data means
        // the same file as in the late-bound run.
        ASSERT_EQ(plintary_create(json.data(), json.size(), dir_.c_str(), files.data(),
                                  files.size(), viaEntry.c_str(), nullptr, nullptr),
                  S_OK)
            << plintary_last_error_message() << ": " << plintary_last_error_detail();
        // The script's relative "file" names start at the working directory, dir_.
        const std::string lateBound = CreateLateBound(c.data, c.files);
        const std::string expected = Listing(lateBound);
        // If the script failed on both packages, the two listings could be equal error texts.
        // Finding the EDM document first rules that out.
        EXPECT_NE(expected.find("EDMdata.xml"), std::string::npos) << expected;
        EXPECT_EQ(Listing(viaEntry), expected);
        // InitCreator chose this path, so the test has to remove the package itself.
        fs::remove(lateBound);
    }
}

// What a failed call of the wrapper left: its code, its error information's description
// and the detail beside it.
struct Reported {
    HRESULT code = S_OK;
    std::string message;
    std::string detail;
    bool operator==(const Reported& other) const {
        return code == other.code && message == other.message && detail == other.detail;
    }
};

// Lets gtest print both sides of a failed comparison, with the code in hexadecimal as HRESULTs are
// usually written.
std::ostream& operator<<(std::ostream& out, const Reported& failure) {
    return out << std::hex << failure.code << std::dec << " " << failure.message << ": "
               << failure.detail;
}

// GetErrorInfo hands over the thread's error object and clears it, so this has to follow the
// failed call directly and works once per failure. Without an error object, message and detail
// stay empty.
Reported ReportedBy(HRESULT code) {
    Reported failure{code, "", ""};
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return failure;
    BSTR text = nullptr;
    if (info->GetDescription(&text) == S_OK) failure.message = TextOf(text);
    SysFreeString(text);
    IErrorDetail* detail = nullptr;
    if (info->QueryInterface(IID_IErrorDetail, reinterpret_cast<void**>(&detail)) == S_OK) {
        // The description has just been freed, so the pointer is reset; if GetDetail fails without
        // setting it, SysFreeString then gets null and not the old string.
        text = nullptr;
        if (detail->GetDetail(&text) == S_OK) failure.detail = TextOf(text);
        SysFreeString(text);
        detail->Release();
    }
    info->Release();
    return failure;
}

// The failing call is written as the argument, so it has finished before the thread's last message
// and detail are read and copied.
Reported LastError(HRESULT code) {
    return {code, plintary_last_error_message(), plintary_last_error_detail()};
}

// Calls through the interface itself and not late bound, since the failure tests compare what a
// step reports and not how a script reaches it.
struct Wrapper {
    IGorvexWrapper* object = nullptr;
    Wrapper() {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(DllGetClassObject(CLSID_CGorvexWrapper, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory)),
                  S_OK);
        EXPECT_EQ(
            factory->CreateInstance(nullptr, IID_IGorvexWrapper, reinterpret_cast<void**>(&object)),
            S_OK);
        factory->Release();
    }
    ~Wrapper() { object->Release(); }
};

// The wrapper's failure to store the file in a creation run.
Reported StoreFailure(const std::string& file) {
    const Wrapper wrapper;
    BSTR path = nullptr;
    IEDMPackageData* data = nullptr;
    EXPECT_EQ(wrapper.object->InitCreator(&path, &data), S_OK);
    BSTR source = NewText(file);
    BSTR entry = nullptr;
    // The failure is read before the cleanup below, whose calls could replace the error
    // information.
    const Reported failure = ReportedBy(wrapper.object->AddEPlotPage(source, &entry));
    SysFreeString(source);
    data->Release();
    // The run is finished even though its store failed, and the package file is removed after
    // that, because the test later expects the temporary directory to be empty.
    wrapper.object->FinishCreator();
    fs::remove(TextOf(path));
    SysFreeString(path);
    return failure;
}

Reported ParseFailure(const std::string& package) {
    const Wrapper wrapper;
    BSTR path = NewText(package);
    IEDMPackageData* data = nullptr;
    const Reported failure = ReportedBy(wrapper.object->InitParser(path, &data));
    SysFreeString(path);
    // A failed InitParser may leave data null, so it is released only if set. FinishParser is
    // called either way.
    if (data != nullptr) data->Release();
    wrapper.object->FinishParser();
    return failure;
}

// A failed run fails through the C entry with the wrapper's code, message and detail; the
// detail of a file an attachment names has the JSON path of its "file" in front.
TEST_F(EngineParity, AFailedRunFailsAsTheWrapperFailsTheSameStep) {
    CliTest::WriteFile(dir_ / "text.dwf", "not a package");
    // Writing a file inside it makes "folder" a directory, which serves below both as a file to
    // store and as a package to open.
    CliTest::WriteFile(dir_ / "folder/empty.txt", "");
    const std::string json = R"({"items": [{"itemID": "A"}]})";
    const std::string good = (dir_ / "good.dwf").string();
    ASSERT_EQ(plintary_create(json.data(), json.size(), nullptr, nullptr, 0, good.c_str(), nullptr,
                              nullptr),
              S_OK);
    const std::string damaged = (dir_ / "damaged.dwf").string();
    fs::copy_file(good, damaged);
    CliTest::DamageEntry(damaged, "TavroEDM\\EDMdata.xml");

    // The same package as another product's: its manifest names another product.
    const std::string foreign = (dir_ / "foreign.dwf").string();
    // The first 12 bytes are copied as they are, and the archive is written after them, since
    // ZipFile starts at the position of the file it is given. The replaced name has the same
    // length, 11 bytes, so the manifest keeps its size.
    const std::string rewrite =
        "import sys, zipfile\n"
        "target = open(sys.argv[2], 'wb')\n"
        "target.write(open(sys.argv[1], 'rb').read(12))\n"
        "source, out = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(target, 'w')\n"
        "for info in source.infolist():\n"
        "    data = source.read(info)\n"
        "    if info.filename == 'manifest.xml':\n"
        "        data = data.replace(b'Quillbridge', b'Otherbridge')\n"
        "    out.writestr(info, data)\n"
        "out.close()\n"
        "target.close()\n";
    ASSERT_TRUE(CliTest::HasPython());
    ASSERT_EQ(std::system(("python3 -c " + CliTest::Quote(rewrite) + " " + CliTest::Quote(good) +
                           " " + CliTest::Quote(foreign))
                              .c_str()),
              0);

    const std::string missing = (dir_ / "missing.pdf").string();
    const std::string folder = (dir_ / "folder").string();
    for (const std::string& file : {missing, folder}) {
        SCOPED_TRACE(file);
        const Reported expected = StoreFailure(file);
        // Without this, two successful runs would compare equal and the case would prove nothing.
        ASSERT_TRUE(FAILED(expected.code));
        const char* files[] = {file.c_str()};
        EXPECT_EQ(
            LastError(plintary_create(nullptr, 0, nullptr, files, 1, nullptr, nullptr, nullptr)),
            expected);
        // The nested braces make {"attachments": [{"file": ...}]}, the same file now named by the
        // data and not by the list of files.
        const std::string named = Json{{"attachments", {{{"file", file}}}}}.dump();
        // Code and message stay the wrapper's. A detail "x" becomes "attachments[0].file: x", and
        // an empty one becomes the path alone, without the colon.
        Reported placed = expected;
        placed.detail =
            "attachments[0].file" + (expected.detail.empty() ? "" : ": " + expected.detail);
        EXPECT_EQ(LastError(plintary_create(named.data(), named.size(), nullptr, nullptr, 0,
                                            nullptr, nullptr, nullptr)),
                  placed);
    }
    // "none.dwf" is never created, so the list covers a file that is no package, an absent one, a
    // damaged one, one of another product and a directory.
    for (const std::string& package :
         {(dir_ / "text.dwf").string(), (dir_ / "none.dwf").string(), damaged, foreign, folder}) {
        SCOPED_TRACE(package);
        const Reported expected = ParseFailure(package);
        ASSERT_TRUE(FAILED(expected.code));
        char* tree = nullptr;
        size_t length = 0;
        EXPECT_EQ(LastError(plintary_read(package.c_str(), &tree, &length)), expected);
        // A failed read must leave the output pointer null, so the caller has nothing to free.
        EXPECT_EQ(tree, nullptr);
        // Comparing the two sides shows only that they agree, so for this package the code itself
        // is checked too.
        if (package == foreign) {
            EXPECT_EQ(expected.code, PLINTARY_E_Target_Dwf_File_Format_Not_Match_GorvexWrapper);
        }
    }
    // Covers the wrapper's runs and the C entry's together, as both have failed repeatedly by now.
    EXPECT_TRUE(fs::is_empty(temporary_)) << "a failed run left its files";
}

}  // namespace
