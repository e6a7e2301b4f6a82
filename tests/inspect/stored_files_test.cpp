#include "inspect/stored_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using DWFInspect::StoredFile;

// The stored files of a descriptor, in its order: only the resources of their role that
// name an entry, whatever their namespace prefix, with the title they give or none.
TEST(StoredFiles, AreTheDescriptorsResourcesOfTheirRole) {
    const std::string path = ::testing::TempDir() + "stored_files_" + std::to_string(getpid());
    std::ofstream(path)
        << R"(<TavroEDM:Package xmlns:TavroEDM="DWF-TavroEDM:0.3"><TavroEDM:Resources>)"
           R"(<TavroEDM:Resource role="Package File" href="TavroEDM\A.pdf" title="plan &amp; notes.pdf"/>)"
           R"(<TavroEDM:Resource role="Package Data" href="TavroEDM\EDMdata.xml" title="EDMdata.xml"/>)"
           R"(<TavroEDM:Resource role="Package File" title="no entry.txt"/>)"
           R"(<Resource role="Package File" href="TavroEDM\B.bin"/>)"
           R"(</TavroEDM:Resources></TavroEDM:Package>)";
    const std::vector<StoredFile> files = DWFInspect::StoredFiles(
        DWFInspect::XmlTree(path, "descriptor.xml", DWFInspect::kStoredFilesShape));
    std::remove(path.c_str());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].entry, "TavroEDM\\A.pdf");
    EXPECT_EQ(files[0].title, "plan & notes.pdf");
    EXPECT_EQ(files[1].entry, "TavroEDM\\B.bin");
    EXPECT_EQ(files[1].title, "");
}

// Whatever a package gives as title and entry, the name stays inside the folder.
TEST(StoredFiles, AreExtractedUnderANameInTheFolder) {
    struct Case {
        StoredFile file;
        const char* name;
    };
    const Case cases[] = {
        {{"TavroEDM\\A.pdf", "plan.pdf"}, "plan.pdf"},
        {{"TavroEDM\\A.pdf", "../../etc/passwd"}, "passwd"},
        {{"TavroEDM\\A.pdf", "C:\\Users\\x\\notes.txt"}, "notes.txt"},
        {{"TavroEDM\\A.pdf", ""}, "A.pdf"},
        {{"TavroEDM\\A.pdf", "folder/"}, "A.pdf"},
        {{"TavroEDM\\A.pdf", ".."}, "A.pdf"},
        {{"TavroEDM\\..", "."}, "file"},
        {{"", ""}, "file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DWFInspect::ExtractedName(c.file), c.name) << c.file.title << " " << c.file.entry;
}

}  // namespace
