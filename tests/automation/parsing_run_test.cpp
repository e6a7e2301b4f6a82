/*
 * Checks the reading side of the wrapper: opening a package with InitParser, taking stored files
 * out of it and closing it with FinishParser. One test reads back a package the component wrote;
 * the others use archives that Foreign has a Python script build from a list of entries, or files
 * that are absent or not archives. Open passes a path to InitParser, and after a failure
 * ErrorInformation collects the text and detail from the thread. That takes the error object away,
 * so it is asked once per failure, before another call can replace it. Tests that need Python skip
 * where Foreign answers with an empty path.
 */
#include "automation_test_support.h"

#include "automation/data_objects.h"
#include "automation/error_detail.h"
#include "edm/edm_document.h"
#include "util/temporary_directory.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>

using namespace AutomationTest;

namespace {

// Reads in binary mode, so null bytes and line ends arrive unchanged. A file that cannot be opened
// reads as an empty string, which is why results are compared with known contents.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Turns the whole tree behind the interface into XML text, so two trees can be compared as two
// strings. The downcast holds for package data made by this component and for no other
// implementation of the interface.
std::string ModelText(IEDMPackageData* data) {
    auto* object = static_cast<DWFAutomation::CEDMPackageData*>(data);
    return std::string(DWFEDM::ElementText(*object->ModelObject()).NarrowView());
}

// Sets one string property, chosen by a pointer to the interface's put method, from UTF-8 text.
// The BSTR lives until the call returns.
HRESULT Put(IEDMItem* item, HRESULT (STDMETHODCALLTYPE IEDMItem::*put)(BSTR),
            const std::string& value) {
    Text text(value);
    return (item->*put)(text.get());
}

// The value goes into the markup unescaped, so callers must pass text without quotes, ampersands
// or angle brackets.
std::string Property(const char* name, const char* value) {
    return std::string("<dwf:Property name=\"") + name + "\" value=\"" + value + "\" />";
}

// A manifest as this component writes one, with the given product values.
std::string Manifest(const char* vendor, const char* version, const std::string& extraFirst = "") {
    // The vendor argument fills SourceProductVendor and the version argument DwfProductVersion;
    // DwfProductVendor stays fixed. Whatever is in extraFirst lands ahead of the known properties
    // and moves each of them one place on, which the "extra" case below relies on.
    return std::string(
               "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\" "
               "objectId=\"X\"><dwf:Interfaces><dwf:Interface "
               "objectId=\"715941D4-1AC2-4545-8185-BC40E053B551\" name=\"ePlot\" "
               "href=\"http://www.tavro.example/viewers\" "
               "/></dwf:Interfaces><dwf:Properties>") +
           extraFirst + Property("DwfFrameworkVersion", "2.1") +
           Property("SourceProductVendor", vendor) + Property("SourceProductName", "Quillbridge") +
           Property("SourceProductVersion", "2004") + Property("DwfProductVendor", "TAVRO") +
           Property("DwfProductVersion", version) +
           "</dwf:Properties><dwf:Sections><dwf:Section type=\"TavroEDM\" "
           "name=\"TavroEDM\"><dwf:Source provider=\"GorvexWrapper\" dwf:href=\"TavroEDM\" "
           "/><dwf:Toc><dwf:Resource dwf:role=\"Package Data\" dwf:mime=\"text/xml\" "
           "dwf:href=\"TavroEDM\\EDMdata.xml\" "
           "/></dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>";
}

// Gives each test one wrapper and a list of files to delete, beside the registry file of the base
// fixture.
class ParsingRun : public RegisteredComponent {
protected:
    void SetUp() override {
        RegisteredComponent::SetUp();
        ASSERT_EQ(Create(wrapper), S_OK);
    }
    void TearDown() override {
        // Both runs are ended first, whatever state the test left them in, so the wrapper is done
        // with the packages before their files are deleted. A FinishParser without an open run is
        // harmless, as the first test below checks.
        wrapper->FinishParser();
        wrapper->FinishCreator();
        for (const std::string& p : made) std::remove(p.c_str());
        RegisteredComponent::TearDown();
    }

    // A package written with Python's zipfile; empty when python3 is missing.
    std::string Foreign(const std::string& tag,
                        const std::vector<std::pair<std::string, std::string>>& entries,
                        bool header = true) {
        // An empty answer means that there is no package, be it for want of Python or because the
        // script failed; callers turn it into a skip.
        if (std::system("python3 -c 'import zipfile' 2>/dev/null") != 0) return "";
        // The tag goes into both file names. Packages that must exist side by side need different
        // tags, since a repeated tag writes over the earlier file.
        const std::string out = path_ + "_" + tag + ".dwf", spec = path_ + "_" + tag + ".json";
        std::ostringstream json;
        json << "{\"header\": " << (header ? "true" : "false") << ", \"entries\": [";
        for (size_t i = 0; i < entries.size(); ++i) {
            json << (i ? "," : "") << "[\"" << Escape(entries[i].first) << "\", \""
                 << Escape(entries[i].second) << "\"]";
        }
        json << "]}";
        // The stream is a temporary, closed at the end of this statement, so the description is
        // complete on disk before the script reads it.
        std::ofstream(spec) << json.str();
        // Both names are noted before the script runs, so TearDown removes them even when it
        // fails.
        made.push_back(out);
        made.push_back(spec);
        const std::string command = "python3 " PLINTARY_SOURCE_DIR
                                    "/tests/automation/make_package.py '" +
                                    out + "' '" + spec + "'";
        return std::system(command.c_str()) == 0 ? out : "";
    }
    // Escapes quotes and backslashes for the JSON text, so TavroEDM\descriptor.xml is written with
    // two backslashes. Control characters pass through as they are, so entries must not contain
    // line breaks.
    static std::string Escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out;
    }
    HRESULT Open(const std::string& package, Ref<IEDMPackageData>& data) {
        Text path(package);
        return wrapper->InitParser(path.get(), data.Out());
    }
    // Takes the error object off the thread just as ErrorInformation does, so a test calls one or
    // the other after a failure, not both.
    std::string Description() { return ErrorInformation().first; }
    // The thread's error information: its description and the detail beside it.
    std::pair<std::string, std::string> ErrorInformation() {
        IErrorInfo* info = nullptr;
        // Without error information the answer is a pair of empty strings, which differs from any
        // failure the tests expect.
        if (GetErrorInfo(0, &info) != S_OK) return {};
        Text description;
        info->GetDescription(description.Out());
        Text detail;
        DWFAutomation::IErrorDetail* details = nullptr;
        // The detail comes through a separate interface that not every error object has; without
        // it the second string stays empty.
        if (info->QueryInterface(DWFAutomation::IID_IErrorDetail,
                                 reinterpret_cast<void**>(&details)) == S_OK) {
            details->GetDetail(detail.Out());
            details->Release();
        }
        info->Release();
        return {description.Utf8(), detail.Utf8()};
    }

    Ref<IGorvexWrapper> wrapper;
    std::vector<std::string> made;
};

}  // namespace

TEST_F(ParsingRun, APackageReadsBackToTheSameTreeAndFiles) {
    Ref<IEDMPackageData> written;
    Text packagePath;
    ASSERT_EQ(wrapper->InitCreator(packagePath.Out(), written.Out()), S_OK);
    // The component chose this path, so it is noted here for TearDown to delete.
    made.push_back(packagePath.Utf8());
    Ref<IEDMItems> items;
    written->SetEDMItems(items.Out());
    for (int i = 0; i < 300; ++i) {  // a document far above 64 KiB
        Ref<IEDMItem> item;
        items->AddEDMItem(item.Out());
        // The value mixes characters that XML must escape with text beyond ASCII. The last
        // character takes four bytes in UTF-8 and two UTF-16 units in a BSTR, so both conversions
        // are put to the test.
        Put(item.get(), &IEDMItem::put_itemID,
            "P-" + std::to_string(i) + " <&> \"caf\xC3\xA9\" \xF0\x9F\x98\x80");
        Put(item.get(), &IEDMItem::put_itemUniqueID, "U-" + std::to_string(i));
        // The nested objects are created without setting properties, so elements with no values of
        // their own must survive the round trip too. The references end with each pass, while the
        // elements stay in the tree.
        Ref<IEDMBillOfMaterial> bom;
        item->SetEDMBillOfMaterial(bom.Out());
        Ref<IEDMBillOfMaterialItem> line;
        bom->AddEDMBillOfMaterialItem(line.Out());
        Ref<IEDMApprovedManufacturerList> aml;
        item->SetEDMApprovedManufacturerList(aml.Out());
        Ref<IEDMApprovedManufacturerListItem> maker;
        aml->AddEDMApprovedManufacturerListItem(maker.Out());
        Ref<IEDMAlternateIdentifiers> ids;
        maker->SetEDMAlternateIdentifiers(ids.Out());
        Ref<IEDMOtherAttributes> group;
        item->AddEDMOtherAttributes(group.Out());
        Ref<IEDMOtherAttribute> attribute;
        group->AddEDMOtherAttribute(attribute.Out());
    }
    Ref<IEDMAttachments> attachments;
    written->SetEDMAttachments(attachments.Out());
    Ref<IEDMAttachment> attachment;
    attachments->AddEDMAttachment(attachment.Out());

    const std::string source = path_ + "_drawing.pdf";
    // The length is given because the text contains a null byte, where a plain C string would end:
    // 4 characters, the null, 6 characters and the byte FF make 12.
    std::ofstream(source, std::ios::binary) << std::string("%PDF\0binary\xFF", 12);
    made.push_back(source);
    Text sourceText(source), entry;
    ASSERT_EQ(wrapper->AddEPlotPage(sourceText.get(), entry.Out()), S_OK);
    const std::string writtenText = ModelText(written.get());
    // Makes sure the document really is large: 64 KiB is 65536 bytes, and this asks for more than
    // three times that.
    ASSERT_GT(writtenText.size(), 200000u);
    ASSERT_EQ(wrapper->FinishCreator(), S_OK);

    Ref<IEDMPackageData> read;
    ASSERT_EQ(wrapper->InitParser(packagePath.get(), read.Out()), S_OK);
    EXPECT_EQ(ModelText(read.get()), writtenText);
    Ref<IEDMItems> readItems;
    read->GetEDMItems(readItems.Out());
    Ref<IEDMItem> first;
    // Items are counted from 1, so this is the one the loop made with i = 0.
    readItems->GetEDMItem(1, first.Out());
    Text unique;
    first->get_itemUniqueID(unique.Out());
    EXPECT_EQ(unique.Utf8(), "U-0");

    Text extracted, again, otherForm;
    ASSERT_EQ(wrapper->GetAttachmentFile(entry.get(), extracted.Out()), S_OK);
    EXPECT_EQ(extracted.Utf8().substr(extracted.Utf8().size() - 4), ".pdf");
    EXPECT_EQ(FileBytes(extracted.Utf8()), std::string("%PDF\0binary\xFF", 12));
    // Asking again for the same entry gives the path of the file already extracted, not a second
    // copy.
    wrapper->GetAttachmentFile(entry.get(), again.Out());
    EXPECT_EQ(again.Utf8(), extracted.Utf8());
    std::string slashed = entry.Utf8();
    // Builds another spelling of the same entry name, with forward slashes and small letters,
    // which must find the same file. The cast keeps bytes above 127 from reaching tolower as
    // negative numbers, for which it is undefined.
    for (char& c : slashed)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Text slashedText(slashed);
    ASSERT_EQ(wrapper->GetAttachmentFile(slashedText.get(), otherForm.Out()), S_OK);
    EXPECT_EQ(FileBytes(otherForm.Utf8()), FileBytes(extracted.Utf8()));
    Text missing(u"TavroEDM\\nothing.pdf"), none;
    // An entry that is not in the package is no failure: the call succeeds with an empty path, so
    // a caller has to look at the string and not just at the result.
    EXPECT_EQ(wrapper->GetAttachmentFile(missing.get(), none.Out()), S_OK);
    EXPECT_EQ(none.Utf8(), "");

    ASSERT_EQ(wrapper->FinishParser(), S_OK);
    EXPECT_FALSE(Exists(extracted.Utf8()));
    // The reader's own temporary directory, and everything in it, is gone.
    const std::string directory = DWFUtil::TemporaryDirectory().Narrow();
    // The calculation below cuts the directory off the front of the path, so it has to be a
    // prefix.
    ASSERT_EQ(extracted.Utf8().rfind(directory, 0), 0u);
    // Finds the first path component below the temporary directory, which is taken to end in a
    // slash. With "/tmp/" and "/tmp/abc/x.pdf" the next slash is at 8, the component is 8 - 5 = 3
    // characters long, and the result is "/tmp/abc".
    const std::string own =
        directory + extracted.Utf8()
                        .substr(directory.size())
                        .substr(0, extracted.Utf8().find('/', directory.size()) - directory.size());
    // Were the file directly in the temporary directory, no further slash would be found and the
    // result would be the file's own path. The check on the directory would then prove nothing.
    EXPECT_NE(own, extracted.Utf8());
    EXPECT_EQ(opendir(own.c_str()), nullptr) << own;
    EXPECT_EQ(wrapper->FinishParser(), S_OK);
    EXPECT_EQ(ModelText(read.get()), writtenText);  // the tree outlives the run
    // Once the run is closed, even an entry that was found before gives the usage error, not an
    // empty path.
    EXPECT_EQ(static_cast<uint32_t>(wrapper->GetAttachmentFile(entry.get(), none.Out())),
              0x8004020Eu);
}

TEST_F(ParsingRun, OnlyPackagesOfThisComponentAreRead) {
    // Each package carries both documents with different IDs, so the ID read back shows which one
    // the manifest's version selected: 0.3 takes EDMdata.xml, 0.2 takes descriptor.xml.
    const std::string document = "<PackageData documentID=\"from-0.3\" />";
    const std::string old = "<PackageData documentID=\"from-0.2\" />";
    struct Case {
        const char* tag;
        std::string manifest;
        bool header;
        uint32_t code;
        const char* documentID;
    };
    // A code of 0 is S_OK. The "extra" manifest has the same product values as "ours" and is
    // refused for the property in front of them, so correct names and values are not enough by
    // themselves.
    const Case cases[] = {
        {"ours", Manifest("TAVRO", "0.3"), true, 0, "from-0.3"},
        {"bare", Manifest("TAVRO", "0.3"), false, 0, "from-0.3"},
        {"old", Manifest("TAVRO", "0.2"), true, 0, "from-0.2"},
        {"vendor", Manifest("OTHER", "0.3"), true, 0x80040217, nullptr},
        {"version", Manifest("TAVRO", "0.4"), true, 0x80040217, nullptr},
        {"extra", Manifest("TAVRO", "0.3", Property("Leading", "x")), true, 0x80040217, nullptr},
        {"broken", "<dwf:Manifest", true, 0x80040229, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string package = Foreign(c.tag,
                                            {{"TavroEDM/EDMdata.xml", document},
                                             {"TavroEDM\\descriptor.xml", old},
                                             {"manifest.xml", c.manifest}},
                                            c.header);
        if (package.empty()) GTEST_SKIP() << "no python3";
        Ref<IEDMPackageData> data;
        const HRESULT hr = Open(package, data);
        EXPECT_EQ(static_cast<uint32_t>(hr), c.code);
        // The "broken" case has no ID and another code, so it goes into neither branch and has
        // just its code checked.
        if (c.documentID != nullptr) {
            ASSERT_TRUE(data);
            Text id;
            data->get_documentID(id.Out());
            EXPECT_EQ(id.Utf8(), c.documentID);
        } else if (c.code == 0x80040217) {
            EXPECT_EQ(Description(), "Target_Dwf_File_Format_Not_Match_GorvexWrapper");
            // The package stays open for its files.
            Text name(u"TavroEDM\\EDMdata.xml"), file;
            ASSERT_EQ(wrapper->GetAttachmentFile(name.get(), file.Out()), S_OK);
            EXPECT_EQ(FileBytes(file.Utf8()), document);
        }
        // Closes the package, so that the next case does not start with this one still open.
        EXPECT_EQ(wrapper->FinishParser(), S_OK);
    }
}

TEST_F(ParsingRun, MissingOrDamagedPackagesGiveAClearCode) {
    using Information = std::pair<std::string, std::string>;
    Ref<IEDMPackageData> data;
    // The absent file needs no archive, so this part runs before the Python check and is tested on
    // machines without it.
    EXPECT_EQ(static_cast<uint32_t>(Open(path_ + "_absent.dwf", data)), 0x80040204u);
    EXPECT_EQ(ErrorInformation(),
              Information("FILE_OPEN_Error", path_ + "_absent.dwf: No such file or directory"));
    const std::string noManifest =
        Foreign("nomanifest", {{"TavroEDM/EDMdata.xml", "<PackageData />"}});
    if (noManifest.empty()) GTEST_SKIP() << "no python3";
    EXPECT_EQ(static_cast<uint32_t>(Open(noManifest, data)), 0x80040203u);
    EXPECT_EQ(ErrorInformation(), Information("File_Not_In_DWF", "manifest.xml"));
    // The manifest is accepted here and the document it points to is missing, so the detail names
    // the document, spelled with the manifest's backslash.
    const std::string noDocument =
        Foreign("nodocument", {{"manifest.xml", Manifest("TAVRO", "0.3")}});
    EXPECT_EQ(static_cast<uint32_t>(Open(noDocument, data)), 0x80040203u);
    EXPECT_EQ(ErrorInformation(), Information("File_Not_In_DWF", "TavroEDM\\EDMdata.xml"));
    const std::string junk = path_ + "_junk.dwf";
    // The file begins like a package but has no ZIP directory. It fails with the same code as an
    // absent file, and the detail is what tells the two apart.
    std::ofstream(junk, std::ios::binary) << "(DWF V06.00)" << std::string(5000, '\x5A');
    made.push_back(junk);
    EXPECT_EQ(static_cast<uint32_t>(Open(junk, data)), 0x80040204u);
    EXPECT_EQ(ErrorInformation(),
              Information("FILE_OPEN_Error",
                          junk + ": not a ZIP archive (no end of its directory found)"));
    // None of the failed calls may have left an object behind.
    EXPECT_FALSE(data);
    EXPECT_EQ(wrapper->InitParser(nullptr, nullptr), E_POINTER);
}

// A manifest that its builders refuse (of a version too new to read) fails with their
// code and names the manifest, however the archive spells its name; the parse stops there,
// so a document cut further on fails the same way.
TEST_F(ParsingRun, AManifestItsBuildersRefuseGivesTheirCode) {
    using Information = std::pair<std::string, std::string>;
    std::string newer = Manifest("TAVRO", "0.3");
    // Replaces the first match, the attribute of the root element; the 6.0 in the namespace before
    // it does not fit the search text. The old text is 13 characters long: version= is 8, the
    // quoted number 5.
    newer.replace(newer.find("version=\"6.0\""), 13, "version=\"7.5\"");
    const Information refused("Incompatable_XML_Version_Error", "manifest.xml");
    struct Case {
        const char* tag;
        const char* entry;
        std::string manifest;
        uint32_t code;
        Information information;
    };
    // Removing 9 characters from "cut" leaves the closing tag as "</dwf:", so the document is
    // malformed at its end. The version stands in the root's start tag and is refused before the
    // parser gets that far. In "broken" the start tag itself is incomplete, so the XML error is
    // what comes out.
    const Case cases[] = {
        {"newer", "manifest.xml", newer, 0x80040215, refused},
        {"spelt", "MANIFEST.XML", newer, 0x80040215, refused},
        {"cut", "manifest.xml", newer.substr(0, newer.size() - 9), 0x80040215, refused},
        {"broken",
         "manifest.xml",
         "<dwf:Manifest",
         0x80040229,
         {"Invalid_XML_Content_Error", "manifest.xml: the document is not well-formed XML"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string package =
            Foreign(c.tag, {{"TavroEDM/EDMdata.xml", "<PackageData />"}, {c.entry, c.manifest}});
        if (package.empty()) GTEST_SKIP() << "no python3";
        Ref<IEDMPackageData> data;
        EXPECT_EQ(static_cast<uint32_t>(Open(package, data)), c.code);
        EXPECT_EQ(ErrorInformation(), c.information);
        EXPECT_FALSE(data);
    }
}

TEST_F(ParsingRun, TheFirstTopLevelElementOfTheEdmDocumentIsRead) {
    struct Case {
        const char* tag;
        const char* document;
        uint32_t code;
        const char* documentID;
    };
    // Whatever follows the first element does not matter, and neither does a missing end tag,
    // because the ID is in the start tag. With no element at all, as in "empty" and "blank", there
    // is nothing to build and the call fails.
    const Case cases[] = {
        {"two", "<PackageData documentID=\"A\"/><PackageData documentID=\"B\"/>", 0, "A"},
        {"trailing", "<PackageData documentID=\"A\"/>x", 0, "A"},
        {"unended", "<PackageData documentID=\"A\"><Items><Item/>", 0, "A"},
        {"empty", "", 0x80040202, nullptr},
        {"blank", "   ", 0x80040202, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string package = Foreign(c.tag, {{"TavroEDM/EDMdata.xml", c.document},
                                                    {"manifest.xml", Manifest("TAVRO", "0.3")}});
        if (package.empty()) GTEST_SKIP() << "no python3";
        Ref<IEDMPackageData> data;
        EXPECT_EQ(static_cast<uint32_t>(Open(package, data)), c.code);
        if (c.documentID == nullptr) {
            EXPECT_EQ(Description(), "Building_XML_Object_Error");
            EXPECT_FALSE(data);
            continue;
        }
        ASSERT_TRUE(data);
        Text id;
        data->get_documentID(id.Out());
        EXPECT_EQ(id.Utf8(), c.documentID);
    }
}

TEST_F(ParsingRun, APackageThatCannotBeOpenedLeavesTheOpenOneInPlace) {
    const std::string package = Foreign("kept", {{"TavroEDM/a.txt", "kept file"},
                                                 {"TavroEDM/EDMdata.xml", "<PackageData />"},
                                                 {"manifest.xml", Manifest("TAVRO", "0.3")}});
    if (package.empty()) GTEST_SKIP() << "no python3";
    Ref<IEDMPackageData> data;
    ASSERT_EQ(Open(package, data), S_OK);
    // The failing call gets a reference of its own, so data keeps the tree of the package that is
    // open.
    Ref<IEDMPackageData> none;
    EXPECT_EQ(static_cast<uint32_t>(Open(path_ + "_absent.dwf", none)), 0x80040204u);
    Text name(u"TavroEDM\\a.txt"), file;
    ASSERT_EQ(wrapper->GetAttachmentFile(name.get(), file.Out()), S_OK);
    EXPECT_EQ(FileBytes(file.Utf8()), "kept file");
    // Opening another package replaces the reader, and its files go with it.
    ASSERT_EQ(Open(package, data), S_OK);
    EXPECT_FALSE(Exists(file.Utf8()));
}

// A parsing run reads its package from the file InitParser opened: a stored file asked
// for later comes from that package, when another package has been renamed over its path
// in the meantime (as tools replace packages) or the path has been deleted.
TEST_F(ParsingRun, StoredFilesComeFromThePackageThatWasOpened) {
    // Both packages have the same entry names but very different sizes: a.txt is short in the
    // first and 70000 bytes in the second. Positions learned from one archive would therefore give
    // wrong bytes in the other.
    const auto package = [&](const std::string& tag, const std::string& a, const std::string& b) {
        return Foreign(tag, {{"TavroEDM/a.txt", a},
                             {"TavroEDM/b.bin", b},
                             {"TavroEDM/EDMdata.xml", "<PackageData><Items /></PackageData>"},
                             {"manifest.xml", Manifest("TAVRO", "0.3")}});
    };
    const std::string first = package("first", "the first package's file", std::string(5000, 'b'));
    if (first.empty()) GTEST_SKIP() << "no python3";
    const std::string firstBytes = FileBytes(first);
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "another package renamed over the path" : "the path deleted");
        // Writes the first package back to its path, because the previous pass left another
        // package there. This changes the file in place, so it must not happen while a run has it
        // open; FinishParser at the end of each pass sees to that.
        std::ofstream(first, std::ios::binary) << firstBytes;
        Ref<IEDMPackageData> data;
        ASSERT_EQ(Open(first, data), S_OK);
        if (replaced) {
            const std::string second =
                package("second", std::string(70000, 'x'), "the second package's file");
            // Renaming puts a different file at the path and leaves the opened one untouched, so a
            // reader that opened the path again would get the second package.
            ASSERT_EQ(std::rename(second.c_str(), first.c_str()), 0);
        } else {
            // On POSIX systems a deleted file stays readable for whoever has it open, so the
            // entries must still come out.
            ASSERT_EQ(std::remove(first.c_str()), 0);
        }
        for (const auto& [entry, bytes] :
             {std::pair<std::string, std::string>{"TavroEDM\\a.txt", "the first package's file"},
              {"TavroEDM\\b.bin", std::string(5000, 'b')}}) {
            Text name(entry), file;
            ASSERT_EQ(wrapper->GetAttachmentFile(name.get(), file.Out()), S_OK);
            EXPECT_EQ(FileBytes(file.Utf8()), bytes);
        }
        ASSERT_EQ(wrapper->FinishParser(), S_OK);
    }
}
