/*
 * Writes through a DwfResourceWriter into a package file and checks what its caller gets back: the
 * bytes that end up in the entry, the errno value each Write returns, and the DwfResult kept after
 * a failure. The writes reach whatever entry the package writer has open at that moment, so
 * BeginResource has to come first for them to succeed. One test reads the finished archive back
 * and inflates the entry. The other two stay with the error state, once by direct writes and once
 * through an XmlWriter stacked on top.
 */
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"
#include "util/make_ref.h"
#include "xml/xml_name.h"
#include "xml/xml_writer.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

using namespace PackageTest;
using DWF::DwfResult;
using DWFWriter::DwfResourceWriter;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;
using DWFWriter::ZipLimits;

TEST(DwfResourceWriter, WritesTheBytesAsGivenIntoTheOpenEntry) {
    TempPackage file("resource_writes");
    FakeSectionManager manager;
    const std::pair<const char*, std::string_view> writes[] = {
        {"nothing", std::string_view()},
        {"empty", std::string_view("", 0)},
        {"a NUL inside", std::string_view("a\0b", 3)},
        {"UTF-8", "\xC3\xA9\xE2\x82\xAC!"},
        {"plain", "xyz"},
    };
    {
        DwfWriter writer(file.string(), manager, String(), 600);
        SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
        ASSERT_TRUE(writer.BeginResource(section, "sec\\text.txt", "role", "text/plain"));
        DwfResourceWriter out(writer);
        // The first view has a null pointer and size 0, which has to return 0; null with a size of
        // 1 gives EINVAL in the next test.
        for (const auto& write : writes)
            EXPECT_EQ(out.Write(write.second.data(), write.second.size()), 0) << write.first;
        EXPECT_FALSE(out.Failed());
        ASSERT_TRUE(writer.EndResource());
    }
    // The inner block has ended, so the package writer is already destroyed when the file is read.
    const Layout layout = ReadLayout(file.Bytes());
    // The array holds 12 bytes and a closing NUL; the explicit length drops that one and keeps the
    // NUL after the a.
    const char expected[] = "a\0b\xC3\xA9\xE2\x82\xAC!xyz";
    EXPECT_EQ(Inflate(layout.entries.at(0).data), std::string(expected, sizeof expected - 1));
}

TEST(DwfResourceWriter, FirstFailedWriteSetsAFlagThatStays) {
    TempPackage file("resource_failed");
    FakeSectionManager manager;
    DwfWriter writer(file.string(), manager, String(), 600);
    SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
    DwfResourceWriter out(writer);
    EXPECT_EQ(out.Write("no entry is open", 16), EIO);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.Error(), DwfResult::Toolkit_Usage_Error);
    ASSERT_TRUE(writer.BeginResource(section, "sec\\a.txt", "role", "text/plain"));
    // Success shows in the return value alone: the same object still reports its first error.
    EXPECT_EQ(out.Write("now it goes in", 14), 0);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.Error(), DwfResult::Toolkit_Usage_Error);

    // A second object on the same writer starts without the flag, so its own error can be seen.
    DwfResourceWriter other(writer);
    EXPECT_EQ(other.Write(nullptr, 1), EINVAL);
    EXPECT_TRUE(other.Failed());
    EXPECT_EQ(other.Error(), DwfResult::Invalid_Argument_Error);
}

// An XML document that outgrows what the archive takes: the writer hears of the failed
// block, drops the rest, and the resource writer keeps the package writer's reason.
TEST(DwfResourceWriter, AnXmlWriterHearsOfAnEntryThatCannotTakeItsText) {
    TempPackage file("resource_xml_failed");
    FakeSectionManager manager;
    ZipLimits limits;
    limits.maxSize = 4096;
    DwfWriter writer(file.string(), manager, String(), 600, limits);
    SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
    ASSERT_TRUE(writer.BeginResource(section, "sec\\doc.xml", "role", "text/xml"));
    DwfResourceWriter out(writer);
    DWFXmlObjects::XmlWriter xml(out);
    xml.OpenElement(DWFUtil::MakeRef<DWFXmlFramework::XmlName>(String("Document")));
    xml.WriteAttribute("filler", std::string(100000, 'x'));
    xml.CloseElement();
    EXPECT_EQ(xml.Flush(), EIO);
    EXPECT_EQ(xml.Error(), EIO);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.Error(), DwfResult::ZipLib_Error);
    // The XML side knows just EIO; the precise reason has to match the package writer's.
    EXPECT_EQ(out.Error(), writer.LastError().Code());
}
