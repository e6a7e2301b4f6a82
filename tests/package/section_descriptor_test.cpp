/*
 * Runs sections against a real writer: a handler produces bytes, the section names the entry and
 * passes it to the DwfWriter, and the finished archive is read back to see which entries it holds
 * and in what order. A fake section manager records which entries are registered and unregistered.
 * Sections live in an inner block, because a section that ends writes a descriptor still pending,
 * and that has to happen before the writer finishes. How a file handler splits its path is checked
 * separately, without an archive.
 */
#include "package/dwf_writer.h"
#include "package/resource_handler.h"
#include "package/section_descriptor.h"

#include "package/package_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace PackageTest;
using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFWriter::DwfWriter;
using DWFWriter::FileResourceHandler;
using DWFWriter::ResourceHandler;

namespace {

// Writes a fixed text; fails part-way with File_Read_Error when asked to.
class TextHandler : public ResourceHandler {
public:
    TextHandler(const char* name, const char* extension, std::string text, bool failHalfway = false)
        : ResourceHandler(String(name), String(extension), String("role"), String("text/plain")),
          text_(std::move(text)),
          failHalfway_(failHalfway) {}

    bool WriteContent() override {
        auto out = GetResourceWriter();
        // On failure half the text still goes out first: 100000 characters put 50000 bytes into
        // the entry before the error, so there is a begun entry to take back.
        const size_t length = failHalfway_ ? text_.size() / 2 : text_.size();
        out->Write(text_.data(), length);
        // This code is what the section's LastError() is expected to report after the failed
        // AddResource.
        if (failHalfway_) SetError(DwfResult::File_Read_Error);
        return !failHalfway_ && !out->Failed();
    }

private:
    std::string text_;
    bool failHalfway_;
};

ObjectRef<ResourceHandler> Text(const char* name, const char* extension, const std::string& text,
                                bool failHalfway = false) {
    return ObjectRef<ResourceHandler>(new TextHandler(name, extension, text, failHalfway));
}

ObjectRef<ResourceHandler> File(const std::string& path) {
    return ObjectRef<ResourceHandler>(new FileResourceHandler(
        String(path.c_str()), String("Package File"), String("Attachment File")));
}

std::string ContentOf(const Layout& layout, const std::string& name) {
    // The first entry of that name wins. The marker returned for a missing one keeps it apart from
    // an entry that is present but empty.
    for (const Entry& e : layout.entries)
        if (e.central.fields.name == name) return Inflate(e.data);
    return "<absent>";
}

}  // namespace

TEST(FileResourceHandler, TitleAndExtensionFromTheLastSeparator) {
    struct Case {
        const char* path;
        const char* title;
        const char* extension;
    };
    // Both slashes separate, and the later one counts. In the mixed path that is the last forward
    // slash, so the dot in mixed.v2 is part of a folder and gives no extension. Only the text
    // after the last dot is the extension, hence gz for archive.tar.gz.
    const Case cases[] = {
        {"C:\\data\\plan.pdf", "plan.pdf", "pdf"},
        {"C:\\dir.old\\readme", "readme", ""},
        {"/home/user/archive.tar.gz", "archive.tar.gz", "gz"},
        {"docs/old\\mixed.v2/notes", "notes", ""},
        {"report.txt", "report.txt", "txt"},
        {"trailing.", "trailing.", ""},
        // Every character stays, whatever a code page could hold.
        {"/tmp/Zeichnungen/Ma\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80.pdf",
         "Ma\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80.pdf", "pdf"},
    };
    for (const Case& c : cases) {
        FileResourceHandler handler(String(c.path), String("r"), String("m"));
        EXPECT_EQ(handler.Title(), c.title) << c.path;
        EXPECT_EQ(handler.Extension(), c.extension) << c.path;
        // The path sets the title, never the name, which is why the file added in the next test is
        // stored under a generated one.
        EXPECT_TRUE(handler.Name().IsEmpty());
    }
}

TEST(SectionDescriptor, ResourcesAreNamedInsideTheSectionFolder) {
    TempPackage file("sections");
    TempPackage source("source");  // a .dwf path, so the stored name ends in .dwf
    { std::ofstream(source.path(), std::ios::binary) << "%PDF-1.4 body"; }
    FakeSectionManager manager;
    {
        // Declared before the section and so destroyed after it. No Finish() is called here: the
        // end of this block completes the package, and the file can be read only after that.
        DwfWriter writer(file.string(), manager, String(), 600);
        DWFWriter::SectionDescriptor section(&writer, String("type"), String(), String("href"),
                                             String("provider"), String("S"));
        // The title argument is empty, so the section's name serves as its title.
        EXPECT_EQ(section.Title(), "S");
        String entry;
        ASSERT_TRUE(section.AddResource(File(source.path()), &entry));
        EXPECT_EQ(entry, "S\\generated.dwf");
        // The size before compression: "%PDF-1.4 body" has 13 characters.
        EXPECT_EQ(section.GetResourceSize(entry), 13u);
        ASSERT_TRUE(section.AddResource(Text("content", "xml", "<a/>"), &entry));
        EXPECT_EQ(entry, "S\\content.xml");
        // Without an extension no dot is added, so this entry does not collide with content.xml.
        ASSERT_TRUE(section.AddResource(Text("content", "", "plain"), &entry));
        EXPECT_EQ(entry, "S\\content");

        section.SetDescriptorHandler(Text("first", "xml", "<descriptor/>"));
        // The first handler stays and this one has no effect, as the stored content shows below.
        // The handler's own name is not used either: the entry is descriptor.xml, not first.xml.
        section.SetDescriptorHandler(Text("second", "xml", "<other/>"));
    }
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(EntryNames(layout),
              std::vector<std::string>({"S\\generated.dwf", "S\\content.xml", "S\\content",
                                        "S\\descriptor.xml", "manifest.xml"}));
    EXPECT_EQ(ContentOf(layout, "S\\generated.dwf"), "%PDF-1.4 body");
    EXPECT_EQ(ContentOf(layout, "S\\descriptor.xml"), "<descriptor/>");
}

TEST(SectionDescriptor, DescriptorIsWrittenOnceAndOnDestruction) {
    TempPackage file("descriptor");
    FakeSectionManager manager;
    DwfWriter writer(file.string(), manager, String(), 600);
    {
        // With no name given, the section takes its type followed by _section, not its title "T".
        DWFWriter::SectionDescriptor section(&writer, String("t"), String("T"), String(), String());
        EXPECT_EQ(section.Name(), "t_section");
        EXPECT_FALSE(section.WriteDescriptor());  // no handler yet
        section.SetDescriptorHandler(Text("d", "xml", "<d/>"));
        EXPECT_TRUE(section.WriteDescriptor());
        // A descriptor already written is refused here, and the destructor adds no second one:
        // t_section\descriptor.xml is listed once below.
        EXPECT_FALSE(section.WriteDescriptor());
    }
    {
        DWFWriter::SectionDescriptor pending(&writer, String("p"), String(), String(), String(),
                                             String("P"));
        // WriteDescriptor() is never called for this section, so its entry can come only from the
        // destructor at the end of the block.
        pending.SetDescriptorHandler(Text("d", "xml", "<p/>"));
    }
    EXPECT_EQ(writer.Finish(), DwfResult::Success);
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(EntryNames(layout), std::vector<std::string>({"t_section\\descriptor.xml",
                                                            "P\\descriptor.xml", "manifest.xml"}));
    EXPECT_THROW(DWFWriter::SectionDescriptor(nullptr, String("t"), String(), String(), String(),
                                              String("x")),
                 DWF::DwfError);
}

TEST(SectionDescriptor, FileThatCannotBeOpenedIsRefusedBeforeAnyEntry) {
    TempPackage file("missing");
    FakeSectionManager manager;
    DwfWriter writer(file.string(), manager, String(), 600);
    {
        DWFWriter::SectionDescriptor section(&writer, String("t"), String(), String(), String(),
                                             String("S"));
        String entry("untouched");
        EXPECT_FALSE(section.AddResource(File("/nonexistent/plan.pdf"), &entry));
        EXPECT_EQ(section.LastError(), DwfResult::FILE_OPEN_Error);
        EXPECT_EQ(entry, "untouched");
        // The refusal comes before registration, so the manager has nothing to undo and the
        // caller's string keeps its value.
        EXPECT_TRUE(manager.registered.empty());
        EXPECT_TRUE(section.AddResource(Text("next", "txt", "still usable")));
    }
    EXPECT_EQ(writer.Finish(), DwfResult::Success);
    EXPECT_EQ(EntryNames(ReadLayout(file.Bytes())),
              std::vector<std::string>({"S\\next.txt", "manifest.xml"}));
}

TEST(SectionDescriptor, ReadErrorPartWayTakesTheEntryBackAndTheWriterGoesOn) {
    TempPackage file("readerror");
    FakeSectionManager manager;
    const char* directory = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    DwfWriter writer(file.string(), manager, String(), 600);
    {
        DWFWriter::SectionDescriptor section(&writer, String("t"), String(), String(), String(),
                                             String("S"));
        EXPECT_FALSE(section.AddResource(Text("broken", "bin", std::string(100000, 'x'), true)));
        EXPECT_EQ(section.LastError(), DwfResult::File_Read_Error);
        // A directory opens like a file here but cannot be read.
        struct stat info {};
        if (stat(directory, &info) == 0 && S_ISDIR(info.st_mode)) {
            EXPECT_FALSE(section.AddResource(File(directory)));
            // Only a failure is required, not a particular code.
            EXPECT_NE(section.LastError(), DwfResult::Success);
        }
        EXPECT_TRUE(section.AddResource(Text("after", "txt", "fine")));
    }
    EXPECT_EQ(writer.Finish(), DwfResult::Success);
    // Only the first unregistered name is checked, so the directory attempt may add its own.
    EXPECT_EQ(manager.unregistered.front(), "S\\broken.bin");
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(EntryNames(layout), std::vector<std::string>({"S\\after.txt", "manifest.xml"}));
    EXPECT_EQ(ContentOf(layout, "S\\after.txt"), "fine");
}
