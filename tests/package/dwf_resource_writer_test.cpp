/*
 * Puts the byte and text calls of DwfResourceWriter in front of a real DwfWriter and checks their
 * return codes: 1 for a write that went through, -2 for one that failed, -1 for a read. Written
 * text lands in the entry the DwfWriter has open, so BeginResource has to come before the writes
 * and EndResource after them. The content is checked by inflating the entry from the finished
 * file.
 */
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace PackageTest;
using DWFWriter::DwfResourceWriter;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;

TEST(DwfResourceWriter, ReadsAreNotSupported) {
    TempPackage file("resource_reads");
    FakeSectionManager manager;
    DwfWriter writer(file.string(), manager, String(), 600);
    DwfResourceWriter out(writer);
    char narrow[4];
    DWFUtil::WideChar wide[4];
    String text;
    EXPECT_EQ(out.ReadData(narrow, 4), -1);
    EXPECT_EQ(out.GetString(text), -1);
    EXPECT_EQ(out.GetWide(wide, 4), -1);
    EXPECT_EQ(out.GetNarrow(narrow, 4), -1);
    // Refused reads leave the failure flag unset.
    EXPECT_FALSE(out.Failed());
}

TEST(DwfResourceWriter, WritesBytesAndTextAsUtf8IntoTheOpenEntry) {
    TempPackage file("resource_writes");
    FakeSectionManager manager;
    // The rows run in order into one entry, so the expected content is their output joined. Null
    // and empty input returns 1 and adds nothing, even null data with a length of 5.
    const std::pair<const char*, std::function<int(DwfResourceWriter&)>> writes[] = {
        {"null data", [](DwfResourceWriter& w) { return w.WriteData(nullptr, 5); }},
        {"data", [](DwfResourceWriter& w) { return w.WriteData("a\0b", 3); }},
        {"string", [](DwfResourceWriter& w) { return w.WriteString(String(u"\u00E9")); }},
        {"empty string", [](DwfResourceWriter& w) { return w.WriteString(String()); }},
        {"wide", [](DwfResourceWriter& w) { return w.WriteWide(u"\u20AC!"); }},
        {"null wide", [](DwfResourceWriter& w) { return w.WriteWide(nullptr); }},
        {"narrow", [](DwfResourceWriter& w) { return w.WriteNarrow("xyz"); }},
        {"empty narrow", [](DwfResourceWriter& w) { return w.WriteNarrow(""); }},
        {"null narrow", [](DwfResourceWriter& w) { return w.WriteNarrow(nullptr); }},
    };
    {
        DwfWriter writer(file.string(), manager, String(), 600);
        SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
        ASSERT_TRUE(writer.BeginResource(section, "sec\\text.txt", "role", "text/plain"));
        DwfResourceWriter out(writer);
        for (const auto& write : writes) EXPECT_EQ(write.second(out), 1) << write.first;
        EXPECT_FALSE(out.Failed());
        ASSERT_TRUE(writer.EndResource());
    }
    const Layout layout = ReadLayout(file.Bytes());
    // The array keeps the embedded zero byte, and sizeof minus 1 drops only the closing one.
    const char expected[] = "a\0b\xC3\xA9\xE2\x82\xAC!xyz";
    EXPECT_EQ(Inflate(layout.entries.at(0).data), std::string(expected, sizeof expected - 1));
}

TEST(DwfResourceWriter, FirstFailedWriteSetsAFlagThatStays) {
    TempPackage file("resource_failed");
    FakeSectionManager manager;
    DwfWriter writer(file.string(), manager, String(), 600);
    SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
    DwfResourceWriter out(writer);
    EXPECT_EQ(out.WriteNarrow("no entry is open"), -2);
    EXPECT_TRUE(out.Failed());
    ASSERT_TRUE(writer.BeginResource(section, "sec\\a.txt", "role", "text/plain"));
    EXPECT_EQ(out.WriteNarrow("now it goes in"), 1);
    // A later success returns 1 but does not clear the flag.
    EXPECT_TRUE(out.Failed());

    // The entry is still open here, so it is the negative length that makes this write fail.
    DwfResourceWriter other(writer);
    EXPECT_EQ(other.WriteData("x", -1), -2);
    EXPECT_TRUE(other.Failed());
}
