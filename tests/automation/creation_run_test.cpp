/*
 * Drives the wrapper through whole creation runs, from InitCreator over the data object and
 * AddEPlotPage to FinishCreator, and then checks the file left on disk. The fixture makes one
 * wrapper and one small attachment for each test, and records the package paths so that they are
 * deleted at the end. The finished package is checked through its ZIP layout: entry names by
 * position, entry contents inflated and searched as text. Further tests cover a run that cannot
 * start and a run that a second InitCreator replaces.
 */
#include "automation_test_support.h"

#include "package/package_test_support.h"
#include "util/temporary_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace AutomationTest;
using PackageTest::Inflate;
using PackageTest::ReadLayout;

namespace {

// Looks the entry up by its central directory name. An absent entry gives a marker text instead of
// an empty one, so the searches in it fail and the failure messages that print the text show why.
std::string Entry(const PackageTest::Layout& layout, const std::string& name) {
    for (const auto& e : layout.entries)
        if (e.central.fields.name == name) return Inflate(e.data);
    return "<absent>";
}

// Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CreationRun : public RegisteredComponent {
protected:
    // The base class goes first: it registers the component and sets path_, from which the
    // attachment's name is made. That name holds the process id and the test's name, so tests
    // running side by side do not share the file.
    void SetUp() override {
        RegisteredComponent::SetUp();
        ASSERT_EQ(Create(wrapper), S_OK);
        attachment = path_ + "_spec.pdf";
        std::ofstream(attachment, std::ios::binary) << "%PDF-1.4 attached";
    }
    void TearDown() override {
        // Ends a run that a failed assertion may have left open, before its package is deleted.
        wrapper->FinishCreator();
        std::remove(attachment.c_str());
        for (const std::string& p : packages) std::remove(p.c_str());
        RegisteredComponent::TearDown();
    }
    // Notes the path at once, so that TearDown deletes the package even if the run is never
    // finished. The check is an EXPECT because an ASSERT cannot be used in a function that returns
    // a value.
    std::string Start(Ref<IEDMPackageData>& data) {
        Text path;
        EXPECT_EQ(wrapper->InitCreator(path.Out(), data.Out()), S_OK);
        packages.push_back(path.Utf8());
        return path.Utf8();
    }

    Ref<IGorvexWrapper> wrapper;
    std::string attachment;
    std::vector<std::string> packages;
};

}  // namespace

TEST_F(CreationRun, PackageHoldsInitialPageStoredFilesEdmSectionAndManifestInOrder) {
    Ref<IEDMPackageData> data;
    const std::string path = Start(data);
    const std::string directory = DWFUtil::TemporaryDirectory().Narrow();
    // The pattern below has to match all that follows this prefix, so the directory's text must
    // end with its separator.
    EXPECT_EQ(path.substr(0, directory.size()), directory);
    EXPECT_TRUE(
        std::regex_match(path.substr(directory.size()), std::regex("[0-9A-F]{32}_Gorvex\\.dwf")));
    // Created at once, with the initial page already in it; complete only at the end.
    EXPECT_EQ(FileBytes(path).rfind("(DWF V06.00)", 0), 0u);

    Ref<IEDMItems> items;
    Ref<IEDMItem> item;
    data->SetEDMItems(items.Out());
    items->AddEDMItem(item.Out());
    Text unique(u"A-100");
    item->put_itemUniqueID(unique.get());

    Text source(attachment), entry;
    ASSERT_EQ(wrapper->AddEPlotPage(source.get(), entry.Out()), S_OK);
    // The entry gets a generated name but keeps the source's extension. Four backslashes in the
    // literal are two in the pattern, which match one in the name.
    EXPECT_TRUE(std::regex_match(entry.Utf8(), std::regex("TavroEDM\\\\[0-9A-F]{32}\\.pdf")));
    // A source that cannot be read fails this call alone: the run stays open, FinishCreator still
    // succeeds, and the count of eight entries below shows that nothing was added for it.
    Text missing(u"/nonexistent/plan.pdf"), nothing;
    EXPECT_EQ(static_cast<uint32_t>(wrapper->AddEPlotPage(missing.get(), nothing.Out())),
              0x80040204u);
    ASSERT_EQ(wrapper->FinishCreator(), S_OK);
    // Finishing once more is no error; TearDown makes another such call after this one.
    EXPECT_EQ(wrapper->FinishCreator(), S_OK);

    const PackageTest::Layout layout = ReadLayout(FileBytes(path));
    std::vector<std::string> names;
    for (const auto& e : layout.entries) names.push_back(e.central.fields.name);
    // Four entries of the initial page, the attachment, two of the EDM section and the manifest
    // make eight. An ASSERT, since the fixed indexes below would otherwise run past the end.
    ASSERT_EQ(names.size(), 8u);
    const std::string page = "com\\.tavro\\.dwf\\.ePlot_[0-9A-F]{32}\\\\";
    const char* expected[] = {"[0-9A-F]{32}\\.w2d", "[0-9A-F]{32}\\.png", "[0-9A-F]{32}\\.fnt",
                              "descriptor\\.xml"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::regex_match(names[i], std::regex(page + expected[i]))) << names[i];
    EXPECT_EQ(names[4], entry.Utf8());
    EXPECT_EQ(names[5], "TavroEDM\\EDMdata.xml");
    EXPECT_EQ(names[6], "TavroEDM\\descriptor.xml");
    EXPECT_EQ(names[7], "manifest.xml");

    EXPECT_EQ(Entry(layout, names[4]), "%PDF-1.4 attached");
    const std::string pageDescriptor = Entry(layout, names[3]);
    const size_t graphic = pageDescriptor.find(
        "<ePlot:GraphicResource role=\"2d streaming graphics\" mime=\"application/x-w2d\"");
    const size_t image =
        pageDescriptor.find("<ePlot:ImageResource role=\"thumbnail\" mime=\"image/png\"");
    const size_t font =
        pageDescriptor.find("<ePlot:FontResource role=\"font\" mime=\"application/x-font\"");
    // A failed find gives npos, the largest size_t. A missing graphic or image therefore fails one
    // of the two comparisons, and a missing font is caught by the last check, so together they
    // prove presence as well as order.
    EXPECT_LT(graphic, image) << pageDescriptor;
    EXPECT_LT(image, font);
    EXPECT_NE(font, std::string::npos);
    for (const char* part :
         {"parentResourceIndex=\"1\"", "colorDepth=\"16777216\"", "title=\"W2D.w2d\"",
          "<ePlot:Paper show=\"false\" units=\"mm\" width=\"297\" "
          "height=\"210\" clip=\"0 0 297 210\"",
          "canonicalName=\"Trebuchet MS\"", "privilege=\"editable\"", "plotOrder=\"0\""})
        EXPECT_NE(pageDescriptor.find(part), std::string::npos) << part << "\n" << pageDescriptor;
    const std::string document = Entry(layout, "TavroEDM\\EDMdata.xml");
    // Found at position 0, the root element opens the text: no XML declaration stands before it.
    EXPECT_EQ(document.rfind("<PackageData documentID=\"DocumentID\"", 0), 0u) << document;
    // The identifier was put as A-100 and is written with an underscore in front.
    EXPECT_NE(document.find("itemUniqueID=\"_A-100\""), std::string::npos);

    const std::string descriptor = Entry(layout, "TavroEDM\\descriptor.xml");
    // The href must be the very name AddEPlotPage returned, as it links the resource to its entry.
    EXPECT_NE(descriptor.find(
                  "<TavroEDM:Resource role=\"Package File\" mime=\"Attachment File\" href=\"" +
                  entry.Utf8() + "\""),
              std::string::npos)
        << descriptor;
    // The title keeps the source's own file name without its directory, while the entry's name is
    // generated.
    const std::string title = attachment.substr(attachment.find_last_of('/') + 1);
    EXPECT_NE(descriptor.find("title=\"" + title + "\""), std::string::npos);

    const std::string manifest = Entry(layout, "manifest.xml");
    // One unbroken pattern, so it also fixes the order of the properties and allows nothing
    // between them.
    const std::regex properties(
        "<dwf:Properties><dwf:Property name=\"DwfFrameworkVersion\" value=\"2.1\" />"
        "<dwf:Property name=\"SourceProductVendor\" value=\"TAVRO\" />"
        "<dwf:Property name=\"SourceProductName\" value=\"Quillbridge\" />"
        "<dwf:Property name=\"SourceProductVersion\" value=\"2004\" />"
        "<dwf:Property name=\"DwfProductVendor\" value=\"TAVRO\" />"
        "<dwf:Property name=\"DwfProductVersion\" value=\"0.3\" />"
        "<dwf:Property name=\"DwfToolkitVersion\" value=\"6.0.1.15\" /></dwf:Properties>");
    EXPECT_TRUE(std::regex_search(manifest, properties)) << manifest;
    EXPECT_LT(manifest.find("type=\"com.tavro.dwf.ePlot\""), manifest.find("type=\"TavroEDM\""));
    EXPECT_NE(manifest.find("<dwf:Interface objectId=\"715941D4-1AC2-4545-8185-BC40E053B551\" "
                            "name=\"ePlot\" href=\"http://www.tavro.example/viewers\" />"),
              std::string::npos);

    // Skipping this late loses only the outside check; everything above has already run.
    if (std::system("python3 -c 'import zipfile' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    // A ZIP reader independent of this code has the last word: testzip reads each entry, checks
    // its CRC and returns None when all match, which becomes exit status 0.
    const std::string check =
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "sys.exit(1 if z.testzip() else 0)\" '" +
        path + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// No package can be made in a temporary directory that does not exist: the caller gets
// the code and neither a path nor a data object.
TEST_F(CreationRun, AFailedInitCreatorHandsOutNothing) {
    // Later setenv calls may invalidate the pointer getenv returned, so the value is copied;
    // afterwards the pointer only tells whether the variable was set.
    const char* saved = std::getenv("TMPDIR");
    const std::string kept = saved != nullptr ? saved : "";
    setenv("TMPDIR", (path_ + "_no_such_directory").c_str(), 1);
    Text path(u"untouched");
    // A bare copy of the pointer, not null beforehand, so that a null afterwards shows InitCreator
    // cleared it; path keeps its own text.
    BSTR given = path.get();
    Ref<IEDMPackageData> data;
    const HRESULT hr = wrapper->InitCreator(&given, data.Out());
    if (saved != nullptr) setenv("TMPDIR", kept.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(static_cast<uint32_t>(hr), 0x8004020Fu);  // ZipLib_Error
    EXPECT_EQ(given, nullptr);
    EXPECT_FALSE(data);
}

// Both packages come from the same wrapper, and only the second is finished.
TEST_F(CreationRun, SecondInitCreatorDropsTheFirstPackageUnfinished) {
    Ref<IEDMPackageData> first, second;
    const std::string abandoned = Start(first);
    const std::string used = Start(second);
    EXPECT_NE(abandoned, used);
    ASSERT_EQ(wrapper->FinishCreator(), S_OK);
    // These four bytes mark the end of central directory record, which closes a complete ZIP file.
    EXPECT_EQ(FileBytes(abandoned).find("PK\x05\x06"), std::string::npos);  // no directory
    EXPECT_EQ(ReadLayout(FileBytes(used)).entries.back().central.fields.name, "manifest.xml");
    Ref<IEDMPackageData> ignored;
    EXPECT_EQ(wrapper->InitCreator(nullptr, nullptr), E_POINTER);
}
