#include "eplot/eplot_page_descriptor.h"
#include "eplot/eplot_section_manager.h"
#include "eplot/resource_roles.h"
#include "eplot/xml_object_resource_handler.h"
#include "manifest/manifest_namespace.h"
#include "package/dwf_writer.h"
#include "package/resource_handler.h"
#include "package/section_descriptor.h"
#include "util/make_ref.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace DWFEPlot;
using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;

namespace {

const char* const kCompactId = "[0-9A-F]{32}";
// Pages from CreatePage are expected to have this type too, and generated section names start with
// it, followed by an underscore and a compact identifier.
const char* const kPageType = "com.tavro.dwf.ePlot";

// Returns a copy, which matters because it is called on temporaries such as the result of
// GetManifestText.
std::string Narrow(const String& text) { return std::string(text.NarrowView()); }

// Regex-quotes the text, then lets NAME stand for a compact identifier and GUID for one in
// the standard form.
std::string Pattern(const std::string& text) {
    // Quoting comes before the two replacements, whose brackets and braces must stay active.
    // "com.tavro.dwf.ePlot_NAME" becomes com\.tavro\.dwf\.ePlot_ followed by the pattern for 32
    // hexadecimal digits.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern = std::regex_replace(text, special, R"(\$&)");
    pattern = std::regex_replace(pattern, std::regex("NAME"), kCompactId);
    return std::regex_replace(pattern, std::regex("GUID"),
                              "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
}

// The whole text has to match, so anything left over at either end counts as a difference.
bool Matches(const String& text, const std::string& patternText) {
    return std::regex_match(Narrow(text), std::regex(Pattern(patternText)));
}

// A package file of its own per test, removed afterwards.
class TempPackage {
public:
    // Only works out the path and creates nothing. The process id keeps test programs running side
    // by side apart, and the tag separates packages within one process. The fixture's tests share
    // a tag, which works because they run one after another and each removes its file.
    explicit TempPackage(const std::string& tag) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr ? dir : "/tmp") + "/plintary_eplot_" +
                std::to_string(getpid()) + "_" + tag + ".dwf";
    }
    // The result is ignored, so a test that never produced a file ends without complaint.
    ~TempPackage() { std::remove(path_.c_str()); }
    // Copying is ruled out because the destructor of a copy would delete the file while the first
    // object still uses it.
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;

    String Path() const { return String(path_.c_str()); }
    // To be called once the writer has finished, or the end of the archive is not there yet.
    // Binary mode keeps the bytes unchanged, and a file that cannot be opened gives an empty
    // string rather than an error.
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string path_;
};

// The archive's entries as its central directory lists them.
struct ZipEntry {
    std::string name;
    // Length of the packed data. Inflated relies on it to know where the entry ends.
    uint32_t compressedSize;
    // Counted from the start of the file and pointing at the entry's local header, not at its
    // data.
    uint32_t localHeaderOffset;
};

// Reads a number of up to four bytes, lowest byte first, by starting at the highest one: 50 4B 05
// 06 gives 0x06054B50. The cast to uint8_t stops a byte of 0x80 or more from being sign-extended,
// and at() throws when the position lies past the end.
uint32_t Little(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes.at(at + i));
    return value;
}

// Works from the back of the archive: the end record gives the number of entries and the start of
// the directory, and each directory header leads to the next. The entries come out in directory
// order, which the package test relies on.
std::vector<ZipEntry> CentralDirectory(const std::string& bytes) {
    const size_t end = bytes.size() - 22;  // the end record, written without comment
    if (Little(bytes, end, 4) != 0x06054B50) throw std::runtime_error("no end record");
    std::vector<ZipEntry> entries;
    size_t at = Little(bytes, end + 16, 4);
    for (uint32_t i = Little(bytes, end + 10, 2); i > 0; --i) {
        // Checked at every step, so a wrong length in one header shows up as soon as the next one
        // is read.
        if (Little(bytes, at, 4) != 0x02014B50) throw std::runtime_error("bad directory");
        const uint32_t nameLength = Little(bytes, at + 28, 2);
        entries.push_back({bytes.substr(at + 46, nameLength), Little(bytes, at + 20, 4),
                           Little(bytes, at + 42, 4)});
        // A header has 46 fixed bytes, then the name, an extra field and a comment, each with its
        // own length. For "manifest.xml", 12 bytes long and without the other two, the next header
        // starts 58 bytes further on.
        at += 46 + nameLength + Little(bytes, at + 30, 2) + Little(bytes, at + 32, 2);
    }
    return entries;
}

std::string Inflated(const std::string& bytes, const ZipEntry& entry) {
    const size_t local = entry.localHeaderOffset;
    // The local header repeats the name and has an extra field whose length may differ from the
    // directory's, so both lengths are read again here, after its 30 fixed bytes.
    const size_t data = local + 30 + Little(bytes, local + 26, 2) + Little(bytes, local + 28, 2);
    std::string raw = bytes.substr(data, entry.compressedSize);
    // Room for 1 MiB of unpacked data. A longer entry does not reach the end of its stream and
    // ends in the exception below.
    std::string out(1 << 20, '\0');
    z_stream stream{};
    // Negative window bits tell zlib to expect bare deflate data without its own header and
    // checksum, which is how zip stores it.
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(&raw[0]);
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the whole input and the whole output buffer are given at once.
    const int status = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Has to come before the status is tested, since the throw would otherwise skip it and leak
    // zlib's state.
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("not a whole deflate stream");
    return out;
}

// A resource whose bytes the test gives.
class BytesHandler : public DWFWriter::ResourceHandler {
public:
    // Takes the bytes by value and moves them in, so the handler owns its content and a temporary
    // can be passed. The role reaches the base class as its text.
    BytesHandler(std::string bytes, const char* extension, const EPlotResourceRole& role,
                 const char* mime, const char* title)
        : ResourceHandler(String(), String(extension), role.Text(), String(mime)),
          bytes_(std::move(bytes)) {
        SetTitle(String(title));
    }

    bool WriteContent() override {
        const auto out = GetResourceWriter();
        return out && out->Write(bytes_.data(), bytes_.size()) == 0;
    }

private:
    std::string bytes_;
};

// A manager with the product values of the packages written here, and a writer on it.
class SectionManagerTest : public ::testing::Test {
protected:
    // The default tag gives the fixture the constructor without arguments that TEST_F needs.
    explicit SectionManagerTest(const std::string& tag = "manager")
        : file(tag), writer(file.Path(), manager, String(), 600) {}

    // The title may be left empty, in which case the manifest shows the section's name instead. An
    // empty or already used name still gives an object, but one that the manager has not recorded.
    std::unique_ptr<SectionDescriptor> Section(const char* name, const char* title = "",
                                               const char* href = "DWFfile") {
        return std::make_unique<SectionDescriptor>(&writer, String(kPageType), String(title),
                                                   String(href), String("Quillbridge"),
                                                   String(name));
    }

    // The order of these three members matters: they are built from top to bottom, so the path and
    // the manager exist before the writer takes them. They go in reverse, which ends the writer
    // first and removes the file last.
    TempPackage file;
    EPlotSectionManager manager{"TAVRO", "Quillbridge", "2004", "TAVRO", "0.3"};
    DwfWriter writer;
};

// Vendor, name and version of the source product and vendor and version of the package come from
// the manager's constructor arguments; the framework and toolkit versions are not given by the
// tests. One test cuts off the opening tag by its length, so that tag must stay first.
const char* const kSevenProperties =
    "<dwf:Properties>"
    "<dwf:Property name=\"DwfFrameworkVersion\" value=\"2.1\" />"
    "<dwf:Property name=\"SourceProductVendor\" value=\"TAVRO\" />"
    "<dwf:Property name=\"SourceProductName\" value=\"Quillbridge\" />"
    "<dwf:Property name=\"SourceProductVersion\" value=\"2004\" />"
    "<dwf:Property name=\"DwfProductVendor\" value=\"TAVRO\" />"
    "<dwf:Property name=\"DwfProductVersion\" value=\"0.3\" />"
    "<dwf:Property name=\"DwfToolkitVersion\" value=\"6.0.1.15\" />"
    "</dwf:Properties>";

// The schema address is taken from the manifest namespace itself, so the comparison does not test
// its value. The object id is generated, hence GUID. The start tag is complete, and what callers
// append are child elements.
std::string ManifestStart() {
    return std::string("<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\"") +
           " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\"" +
           " xsi:schemaLocation=\"DWF-Manifest:6.0 " + DWFManifest::ManifestNamespace::SchemaUrl +
           "\" version=\"6.0\" objectId=\"GUID\">";
}

}  // namespace

// Section indices count from 1 in the order of creation: A, B and C are 1, 2 and 3. B's two
// dependencies share one element with sectionIndex 2. B was given no title and shows its name, and
// a section without resources still has an empty Toc.
TEST_F(SectionManagerTest, ManifestListsSectionsWithIndicesAndTheirDependencies) {
    const auto first = Section("A", "First");
    const auto second = Section("B");
    const auto third = Section("C", "Third", "other");
    manager.AddInterface("715941D4-1AC2-4545-8185-BC40E053B551", "ePlot",
                         "http://www.tavro.example/viewers");
    manager.RegisterResource(*first, "A\\x.png", EPlotRole::Thumbnail.Text(), EPlotMimeType::Png);
    // The dependent section comes first and the one it needs second.
    EXPECT_TRUE(manager.AddDependency(*second, *first));
    EXPECT_TRUE(manager.AddDependency(*second, *third));
    EXPECT_EQ(first->Title(), String("First"));
    const std::string expected =
        ManifestStart() +
        "<dwf:Interfaces><dwf:Interface objectId=\"715941D4-1AC2-4545-8185-BC40E053B551\""
        " name=\"ePlot\" href=\"http://www.tavro.example/viewers\" /></dwf:Interfaces>" +
        kSevenProperties +
        "<dwf:Sections>"
        "<dwf:Section type=\"com.tavro.dwf.ePlot\" name=\"A\" title=\"First\">"
        "<dwf:Source provider=\"Quillbridge\" dwf:href=\"DWFfile\" /><dwf:Toc>"
        "<dwf:Resource dwf:role=\"thumbnail\" dwf:mime=\"image/png\" dwf:href=\"A\\x.png\" />"
        "</dwf:Toc></dwf:Section>"
        "<dwf:Section type=\"com.tavro.dwf.ePlot\" name=\"B\" title=\"B\">"
        "<dwf:Source provider=\"Quillbridge\" dwf:href=\"DWFfile\" /><dwf:Toc /></dwf:Section>"
        "<dwf:Section type=\"com.tavro.dwf.ePlot\" name=\"C\" title=\"Third\">"
        "<dwf:Source provider=\"Quillbridge\" dwf:href=\"other\" /><dwf:Toc /></dwf:Section>"
        "</dwf:Sections>"
        "<dwf:Dependencies dwf:sectionIndex=\"2\"><dwf:Dependency dwf:sectionIndex=\"1\" />"
        "<dwf:Dependency dwf:sectionIndex=\"3\" /></dwf:Dependencies>"
        "</dwf:Manifest>";
    // Kept in a variable because a second call, made just for the failure message, would return a
    // text without the sections.
    const String text = manager.GetManifestText();
    EXPECT_TRUE(Matches(text, expected)) << Narrow(text);
}

TEST_F(SectionManagerTest, PackagePropertiesComeAfterThoseAddedBeforeAndSectionsAreUsedUp) {
    const auto page = Section("A");
    EXPECT_TRUE(manager.AddProperty("Client", "x"));
    EXPECT_FALSE(manager.AddProperty("Client", "x"));
    // The text is dropped; the call is made for its effects, which are taking the sections out and
    // adding the package properties to the list.
    manager.GetManifestText();
    // substr(16) removes the 16 characters of "<dwf:Properties>", so that Client can stand ahead
    // of the seven within the same element.
    const std::string expected =
        ManifestStart() + "<dwf:Properties><dwf:Property name=\"Client\" value=\"x\" />" +
        std::string(kSevenProperties).substr(16) + "<dwf:Sections /></dwf:Manifest>";
    // The second text lists no sections, and the package properties only once: the second
    // time around they repeat names and values already listed.
    const String text = manager.GetManifestText();
    EXPECT_TRUE(Matches(text, expected)) << Narrow(text);
    // The section object still exists, but the manager no longer lists it after the first text, so
    // a late resource has nowhere to go.
    EXPECT_FALSE(manager.RegisterResource(*page, "A\\late.png", "thumbnail", "image/png"));
}

// Nothing is thrown when the manager turns a section down; it only shows in later calls that
// return false. The second section called A is told apart from the first although the names are
// equal.
TEST_F(SectionManagerTest, SectionsUnnamedOrNamedTwiceAreNotRecorded) {
    const auto recorded = Section("A");
    const auto sameName = Section("A");
    const auto unnamed = Section("");
    EXPECT_TRUE(manager.RegisterResource(*recorded, "A\\1", "role", "mime"));
    EXPECT_FALSE(manager.RegisterResource(*sameName, "A\\2", "role", "mime"));
    EXPECT_FALSE(manager.RegisterResource(*unnamed, "\\3", "role", "mime"));
    // Both ends of a dependency must be recorded: here the dependent one is not, and in the next
    // call the one it depends on is not.
    EXPECT_FALSE(manager.AddDependency(*sameName, *recorded));
    EXPECT_FALSE(manager.AddDependency(*recorded, *unnamed));
    EXPECT_FALSE(manager.AddSection(*recorded));
}

TEST_F(SectionManagerTest, GeneratedNamesAreCompactIdentifiers) {
    const auto section = Section("A");
    struct Case {
        const char* extension;
        std::string pattern;
    };
    // Extensions are given without the leading dot. An empty one adds no dot at all, and one with
    // a dot inside is kept whole.
    const Case cases[] = {{"png", "NAME.png"}, {"", "NAME"}, {"tar.gz", "NAME.tar.gz"}};
    for (const Case& c : cases) {
        String name;
        EXPECT_TRUE(manager.MakeResourceName(*section, c.extension, name));
        EXPECT_TRUE(Matches(name, c.pattern)) << Narrow(name);
    }
    String first;
    String second;
    EXPECT_TRUE(manager.MakeSectionName(kPageType, first));
    // Same type as before, so only the identifier part can make the two names differ.
    EXPECT_TRUE(manager.MakeSectionName(kPageType, second));
    EXPECT_TRUE(Matches(first, "com.tavro.dwf.ePlot_NAME")) << Narrow(first);
    EXPECT_NE(first, second);
}

TEST_F(SectionManagerTest, SectionsAreFoundBySourceInNameOrder) {
    // Created before "a" on purpose of order: the first case below must still find "a", so the
    // search goes by name and not by creation.
    const auto b = Section("b", "Plan", "plan.dwg");
    const auto a = Section("a", "Elevation", "plan.dwg");
    const auto c = Section("c", "Other", "other.dwg");
    struct Case {
        const char* href;
        // An empty title matches any section with that href; otherwise both href and title have to
        // match.
        const char* title;
        bool found;
        const char* section;
    };
    const Case cases[] = {
        {"plan.dwg", "", true, "a"},  // both match; "a" comes first by name
        {"plan.dwg", "Plan", true, "b"},  {"other.dwg", "", true, "c"},
        {"plan.dwg", "Other", false, ""}, {"none.dwg", "", false, ""},
    };
    for (const Case& c : cases) {
        String provider;
        String name;
        EXPECT_EQ(manager.FindSectionBySource(c.href, c.title, provider, name), c.found)
            << c.href << " " << c.title;
        // When nothing is found, the test makes no demand on the two output texts.
        if (!c.found) continue;
        EXPECT_EQ(name, String(c.section));
        EXPECT_EQ(provider, String("Quillbridge"));
    }
    String href;
    String title;
    // The lookup the other way round: from a section's name to its source href and title.
    EXPECT_TRUE(manager.GetSectionSource("b", href, title));
    EXPECT_EQ(href, String("plan.dwg"));
    EXPECT_EQ(title, String("Plan"));
    EXPECT_FALSE(manager.GetSectionSource("d", href, title));
}

// Two entries have the same name, and the roles "first" and "second" serve to tell them apart. The
// one registered later goes, and the others keep their order.
TEST_F(SectionManagerTest, UnregisterTakesBackTheLastResourceOfThatName) {
    const auto section = Section("A");
    manager.RegisterResource(*section, "A\\1.png", "first", "image/png");
    manager.RegisterResource(*section, "A\\2.png", "thumbnail", "image/png");
    manager.RegisterResource(*section, "A\\1.png", "second", "image/png");
    EXPECT_TRUE(manager.UnregisterResource(*section, "A\\1.png"));
    EXPECT_FALSE(manager.UnregisterResource(*section, "A\\3.png"));
    const std::string text = Narrow(manager.GetManifestText());
    // The closing tag is part of the searched text, so a third resource left behind would make the
    // search fail.
    const std::string toc =
        "<dwf:Toc>"
        "<dwf:Resource dwf:role=\"first\" dwf:mime=\"image/png\" dwf:href=\"A\\1.png\" />"
        "<dwf:Resource dwf:role=\"thumbnail\" dwf:mime=\"image/png\" dwf:href=\"A\\2.png\" />"
        "</dwf:Toc>";
    EXPECT_NE(text.find(toc), std::string::npos) << text;
}

TEST_F(SectionManagerTest, CreatePageNamesThePageAfterTheTitle) {
    struct Case {
        const char* sectionName;
        std::string namePattern;
    };
    const Case cases[] = {{"", "com.tavro.dwf.ePlot_NAME"}, {"Sheet", "Sheet"}};
    for (const Case& c : cases) {
        // The empty argument is the source object id. The last one is the section name; left
        // empty, it makes the manager generate one, while the page's own name follows the title in
        // both cases.
        const auto page = manager.CreatePage(&writer, "Initial Page for TavroEDM", "DWFfile",
                                             "Quillbridge", "", c.sectionName);
        EXPECT_TRUE(Matches(page->Name(), c.namePattern)) << Narrow(page->Name());
        EXPECT_EQ(page->Type(), String(kPageType));
        EXPECT_EQ(page->Title(), String("Initial Page for TavroEDM"));
        EXPECT_EQ(page->Page()->PageName(), String("Initial Page for TavroEDM"));
        String href;
        String title;
        // Finding the source by the new name shows that CreatePage has already recorded the
        // section.
        EXPECT_TRUE(manager.GetSectionSource(page->Name(), href, title));
        EXPECT_EQ(title, String("Initial Page for TavroEDM"));
    }
}

TEST_F(SectionManagerTest, PageSourceObjectIdReachesTheManifest) {
    const auto page = manager.CreatePage(&writer, "T", "DWFfile", "Quillbridge", "OID-1", "S");
    EXPECT_EQ(page->SourceObjectId(), String("OID-1"));
    const std::string text = Narrow(manager.GetManifestText());
    EXPECT_NE(text.find("<dwf:Source provider=\"Quillbridge\" dwf:href=\"DWFfile\""
                        " objectId=\"OID-1\" />"),
              std::string::npos)
        << text;
}

// The second page has the same section name and so is not recorded, which makes its AddResource
// fail. The entry must not be left half filled, or the descriptor would list a resource that the
// manifest lacks.
TEST_F(SectionManagerTest, RefusedResourceLeavesThePageEntryUnset) {
    const auto recorded = manager.CreatePage(&writer, "T", "DWFfile", "Quillbridge", "", "S");
    const auto sameName = manager.CreatePage(&writer, "T", "DWFfile", "Quillbridge", "", "S");
    // A plain resource is used because it starts with nothing set, whereas a graphic one has an
    // identity transform from the beginning.
    const ObjectRef<EPlotResource> entry = sameName->Page()->Resources().CreateResource();
    const auto handler = MakeRef<BytesHandler>("abc", "bin", EPlotRole::Metadata, "x/y", "b");
    EXPECT_EQ(sameName->AddResource(entry, handler), DwfResult::Failure);
    for (uint32_t i = 0; i < entry->Attributes().size(); ++i) {
        EXPECT_FALSE(entry->Attributes()[i]->IsSet()) << i;
    }
}

// The two failures take different forms: writing without any package writer throws, while a writer
// that refuses the bytes makes WriteContent return false and leaves the reason in Error.
TEST_F(SectionManagerTest, XmlObjectHandlerReportsAnOutputThatFailed) {
    EPlotPage page;
    XmlObjectResourceHandler handler(page, EPlotRole::Descriptor.Text());
    EXPECT_EQ(handler.Mime(), String("text/xml"));
    EXPECT_EQ(handler.Role(), String("descriptor"));
    EXPECT_TRUE(handler.Name().IsEmpty());
    EXPECT_THROW(handler.WriteContent(), DWF::DwfError);  // no package writer yet
    handler.SetWriter(&writer);  // but no entry open, so every byte is refused
    EXPECT_FALSE(handler.WriteContent());
    EXPECT_EQ(handler.Error(), DwfResult::Toolkit_Usage_Error);  // the writer's own reason
}

TEST(EPlotPackage, PageIsStoredWithItsResourceDescriptorAndManifestLast) {
    TempPackage file("package");
    EPlotSectionManager manager("TAVRO", "Quillbridge", "2004", "TAVRO", "0.3");
    std::string sectionName;
    std::string href;
    {
        // The blocks set the order: the page ends first, then Finish is called, and the writer is
        // gone before the file is read. Nothing here writes the descriptor or the manifest by
        // hand.
        DwfWriter writer(file.Path(), manager, String(), 600);
        {
            const auto page = manager.CreatePage(&writer, "Initial Page for TavroEDM", "DWFfile",
                                                 "Quillbridge", "", "");
            // Name and href are copied out because the page ends with this block and they are
            // needed for the checks afterwards.
            sectionName = Narrow(page->Name());
            page->Page()->SetPlotOrder(0);
            const ObjectRef<EPlotGraphicResource> graphic =
                page->Page()->Resources().CreateGraphicResource();
            const auto bytes =
                MakeRef<BytesHandler>(std::string(5000, 'w'), "w2d", EPlotRole::Graphics2d,
                                      EPlotMimeType::Graphics2d, "W2D.w2d");
            // This call also fills in the entry: role, mime type, href, title and size are not set
            // by the test, yet they appear in the descriptor. The href can therefore only be read
            // afterwards.
            ASSERT_EQ(page->AddResource(graphic, bytes), DwfResult::Success);
            href = Narrow(graphic->Href().GetValue());
            // The size is that of the content before packing, not the length of the entry in the
            // archive.
            EXPECT_EQ(graphic->Size().GetLong(), 5000);
        }
        ASSERT_EQ(writer.Finish(), DwfResult::Success);
    }
    EXPECT_TRUE(std::regex_match(href, std::regex(Pattern(sectionName + "\\NAME.w2d")))) << href;

    const std::string bytes = file.Bytes();
    const std::vector<ZipEntry> entries = CentralDirectory(bytes);
    // Ends the test on a different count, as the lines below index three entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, href);
    EXPECT_EQ(entries[1].name, sectionName + "\\descriptor.xml");
    EXPECT_EQ(entries[2].name, "manifest.xml");

    const std::string descriptor =
        "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.1\""
        " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\""
        " xsi:schemaLocation=\"DWF-ePlot:1.1 http://www.tavro.example/global/dwf/ePlot.xsd\""
        " version=\"1.1\" plotOrder=\"0\" name=\"Initial Page for TavroEDM\""
        " color=\"128 128 128\"><ePlot:Resources>"
        "<ePlot:GraphicResource role=\"2d streaming graphics\" mime=\"application/x-w2d\""
        " href=\"" +
        href +
        "\" title=\"W2D.w2d\" size=\"5000\""
        " transform=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\" />"
        "</ePlot:Resources></ePlot:Page>";
    // The href is known by now and the page name was given, so the text can be compared exactly.
    // The paper has no units or size and is left out.
    EXPECT_EQ(Inflated(bytes, entries[1]), descriptor);

    const std::string manifest = Inflated(bytes, entries[2]);
    // Resources stand in the order they were stored, with the descriptor after the graphic. The
    // manifest does not list itself.
    const std::string toc =
        "<dwf:Toc>"
        "<dwf:Resource dwf:role=\"2d streaming graphics\" dwf:mime=\"application/x-w2d\""
        " dwf:href=\"" +
        href +
        "\" />"
        "<dwf:Resource dwf:role=\"descriptor\" dwf:mime=\"text/xml\""
        " dwf:href=\"" +
        sectionName +
        "\\descriptor.xml\" />"
        "</dwf:Toc>";
    // Searches for parts instead of comparing the whole, since the manifest also holds a generated
    // object id.
    EXPECT_NE(manifest.find(toc), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(kSevenProperties), std::string::npos) << manifest;
}
