/*
 * Writes real packages with an EDM section to temporary files, then reads the archives back and
 * checks entry names, order and contents. A manager creates the section on a writer; the section
 * stores attached files, takes the root of an element tree as its data, and adds the document and
 * a descriptor when it is finished. The section is let go before the writer finishes, as the
 * manifest that closes the archive lists the section's resources. One test covers the normal
 * course, the other a document that exceeds the writer's limits.
 */
#include "edm/edm_model.h"
#include "edm/edm_section.h"
#include "package/dwf_writer.h"

#include "package/package_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using PackageTest::Inflate;
using PackageTest::ReadLayout;
using PackageTest::TempPackage;

namespace {

// Finds the entry by its name in the central directory and returns its inflated data. The marker
// for a missing entry differs from the expected texts, so the comparison fails with a readable
// message instead of looking like an empty entry.
std::string EntryText(const PackageTest::Layout& layout, const std::string& name) {
    for (const auto& e : layout.entries)
        if (e.central.fields.name == name) return Inflate(e.data);
    return "<absent>";
}

}  // namespace

TEST(EDMSection, StoredFilesThenDocumentThenDescriptor) {
    TempPackage package("edm_section");
    // The stream that fills this file is a temporary in a block of its own, so it is closed and
    // its bytes are written before AddFile opens the file.
    TempPackage source("edm_source");
    { std::ofstream(source.path(), std::ios::binary) << "attached bytes"; }
    // Stored names are only known at run time. They are kept outside the block because the archive
    // is read after the writer has gone.
    std::string first, second;
    {
        DWFEDM::EDMSectionManager manager(String("TAVRO"), String("Quillbridge"), String("2004"),
                                          String("TAVRO"), String("0.3"));
        DWFWriter::DwfWriter writer(package.string(), manager, String(), 600);
        {
            // Finish is not called on this section; its document and descriptor must reach the
            // archive all the same.
            auto section = manager.CreateEDMSection(&writer, String("GorvexWrapper"));
            const ObjectRef<DWFEDM::EDMPackageData> data =
                DWFEDM::NewElement<DWFEDM::EDMPackageData>();
            data->Set("description", "a & b < \"c\"");
            // The data is handed over before the files are added, yet its entry must follow theirs
            // in the archive.
            section->SetData(data);
            // AddFile returns the name of the entry it stored, which the descriptor and the
            // manifest use as href. The empty fourth argument leads to objectId="" in the
            // descriptor.
            first = section
                        ->AddFile(source.string(), String("Package File"), String("one.dwf"),
                                  String(), String("Attachment File"))
                        .Narrow();
            second = section
                         ->AddFile(source.string(), String("Package File"), String("two.dwf"),
                                   String("id-2"), String("Attachment File"))
                         .Narrow();
            // A file that cannot be opened gives an empty name, with the cause left in LastError.
            // The exact comparisons below also show that it leaves no entry and no resource
            // behind.
            EXPECT_TRUE(section
                            ->AddFile(String("/nonexistent/x.pdf"), String("r"), String("t"),
                                      String(), String("m"))
                            .IsEmpty());
            EXPECT_EQ(section->LastError(), DwfResult::FILE_OPEN_Error);

            // A second EDM section is not recorded, so its resources are refused.
            auto again = manager.CreateEDMSection(&writer, String("other"));
            EXPECT_TRUE(
                again->AddFile(source.string(), String("r"), String("t"), String(), String("m"))
                    .IsEmpty());
        }
        EXPECT_EQ(writer.Finish(), DwfResult::Success);
    }
    // Four backslashes in the literal are two in the pattern, which match one in the name. The
    // name proper is 32 upper-case hexadecimal digits and not the title that was passed.
    const std::regex stored("TavroEDM\\\\[0-9A-F]{32}\\.dwf");
    EXPECT_TRUE(std::regex_match(first, stored)) << first;
    EXPECT_TRUE(std::regex_match(second, stored)) << second;
    // The same source file added twice is stored as two entries, each under its own name.
    EXPECT_NE(first, second);

    const PackageTest::Layout layout = ReadLayout(package.Bytes());
    EXPECT_EQ(PackageTest::EntryNames(layout),
              (std::vector<std::string>{first, second, "TavroEDM\\EDMdata.xml",
                                        "TavroEDM\\descriptor.xml", "manifest.xml"}));
    EXPECT_EQ(EntryText(layout, first), "attached bytes");
    EXPECT_EQ(EntryText(layout, "TavroEDM\\EDMdata.xml"),
              "<PackageData documentID=\"DocumentID\" documentCreateDate=\"DocumentCreateDate\" "
              "documentModificationDate=\"DocumentModificationDate\" "
              "originatorByName=\"OriginatorByName\" originatedByID=\"OriginatedByID\" "
              "description=\"a &amp; b &lt; &quot;c&quot;\" />");
    // Resources appear in stored order, with the document last. The descriptor does not list
    // itself.
    EXPECT_EQ(
        EntryText(layout, "TavroEDM\\descriptor.xml"),
        "<TavroEDM:Package xmlns:TavroEDM=\"DWF-TavroEDM:0.3\" "
        "xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" "
        "xsi:schemaLocation=\"DWF-TavroEDM:0.3 "
        "http://www.tavro.example/global/dwf/TavroEDM.xsd\" "
        "version=\"0.3\"><TavroEDM:Resources><TavroEDM:Resource role=\"Package File\" "
        "mime=\"Attachment File\" href=\"" +
            first +
            "\" title=\"one.dwf\" objectId=\"\" />"
            "<TavroEDM:Resource role=\"Package File\" mime=\"Attachment File\" href=\"" +
            second +
            "\" title=\"two.dwf\" objectId=\"id-2\" /><TavroEDM:Resource role=\"Package Data\" "
            "mime=\"text/xml\" href=\"TavroEDM\\EDMdata.xml\" title=\"EDMdata.xml\" "
            "objectId=\"\" /></TavroEDM:Resources></TavroEDM:Package>");

    const std::string manifest = EntryText(layout, "manifest.xml");
    // Unlike the descriptor, the manifest does list the descriptor as a resource of the section.
    // Only this part of the manifest is searched for, since the rest is not the subject here.
    const std::string section =
        "<dwf:Section type=\"TavroEDM\" name=\"TavroEDM\" title=\"TavroEDM\">"
        "<dwf:Source provider=\"GorvexWrapper\" dwf:href=\"TavroEDM\" /><dwf:Toc>"
        "<dwf:Resource dwf:role=\"Package File\" dwf:mime=\"Attachment File\" dwf:href=\"" +
        first +
        "\" />"
        "<dwf:Resource dwf:role=\"Package File\" dwf:mime=\"Attachment File\" dwf:href=\"" +
        second +
        "\" />"
        "<dwf:Resource dwf:role=\"Package Data\" dwf:mime=\"text/xml\" "
        "dwf:href=\"TavroEDM\\EDMdata.xml\" /><dwf:Resource dwf:role=\"descriptor\" "
        "dwf:mime=\"text/xml\" dwf:href=\"TavroEDM\\descriptor.xml\" /></dwf:Toc></dwf:Section>";
    EXPECT_NE(manifest.find(section), std::string::npos) << manifest;
}

// An EDM document too large for an entry fails the section with the container's code;
// the descriptor and the manifest are still written, so the file stays an archive.
TEST(EDMSection, ADocumentThatDoesNotFitFailsTheSection) {
    TempPackage package("edm_ceiling");
    // Kept outside the block so that the code can be checked once the archive is complete.
    DWF::DwfResult::Enum finished = DwfResult::Success;
    {
        DWFEDM::EDMSectionManager manager(String("TAVRO"), String("Quillbridge"), String("2004"),
                                          String("TAVRO"), String("0.3"));
        // The first limit is 64 * 1024 = 65536, small enough for the document to break while the
        // descriptor and the manifest still fit.
        DWFWriter::DwfWriter writer(package.string(), manager, String(), 600,
                                    DWFWriter::ZipLimits{64 * 1024, 0xFFFF});
        auto section = manager.CreateEDMSection(&writer, String("GorvexWrapper"));
        const auto data = DWFEDM::NewElement<DWFEDM::EDMPackageData>();
        const auto items = DWFEDM::NewElementBeside<DWFEDM::EDMItems>(*data);
        // Each item writes several hundred bytes of initial attributes, so a thousand of them come
        // to far more than 65536.
        for (int i = 0; i < 1000; ++i)
            items->AddItem(DWFEDM::NewElementBeside<DWFEDM::EDMItem>(*data));
        data->SetItems(items);
        section->SetData(data);
        finished = section->Finish().Code();
        // The second call reports success although the first one failed, so a caller has to keep
        // the code of the first.
        EXPECT_EQ(section->Finish(), DwfResult::Success);  // finished once
        // Lets the section go while the writer is still open, the same order as in the test above.
        section.reset();
        EXPECT_EQ(writer.Finish(), DwfResult::Success);
    }
    EXPECT_EQ(finished, DwfResult::ZipLib_Error);
    const PackageTest::Layout layout = ReadLayout(package.Bytes());
    // The document's entry is missing altogether, not present in a shortened form.
    EXPECT_EQ(PackageTest::EntryNames(layout),
              (std::vector<std::string>{"TavroEDM\\descriptor.xml", "manifest.xml"}));
}
