// The long-running set (make test-long): one real entry past 4 GiB, written, then read
// back whole by this reader and by two that none of us wrote.
#include "package/dwf_reader.h"
#include "package/zip_archive_writer.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PackageTest;
using DWF::DwfResult;
using DWFWriter::ZipArchiveWriter;

// The entry is 5 * 2^30 = 5368709120 bytes, more than a 32-bit size field can hold (4294967295),
// with the format's own limits left in place.
TEST(LongZip64, FiveGibibytesOfZerosAreWrittenAndReadBack) {
    constexpr uint64_t kEntrySize = uint64_t(5) << 30;
    const std::vector<char> zeros(size_t(1) << 20, '\0');
    TempPackage file("five_gibibytes");
    {
        auto archive = ZipArchiveWriter::Open(file.string(), 600);
        ASSERT_TRUE(archive);
        ASSERT_EQ(archive->OpenEntry("sec\\zeros.bin", ""), DwfResult::Success);
        // One buffer of 1 MiB is written 5120 times, so the test never holds the whole entry in
        // memory.
        for (uint64_t written = 0; written < kEntrySize; written += zeros.size())
            ASSERT_EQ(archive->WriteEntryData(zeros.data(), zeros.size()), DwfResult::Success);
        ASSERT_EQ(archive->CloseEntry(), DwfResult::Success);
        EXPECT_EQ(archive->UncompressedSize(), kEntrySize);
        ASSERT_EQ(archive->OpenEntry("manifest.xml", ""), DwfResult::Success);
        ASSERT_EQ(archive->WriteEntryData("<manifest/>", 11), DwfResult::Success);
        // The manifest entry is still open here, and closing the archive completes it.
        ASSERT_EQ(archive->CloseArchive(), DwfResult::Success);
    }
    // The peers read the file from disk, so this has to follow CloseArchive().
    EXPECT_EQ(PeerReadersComplaint(file.path()), "");

    DWFReader::DwfReader reader(file.string(), String());
    EXPECT_TRUE(reader.CheckArchive().empty());
    ASSERT_EQ(reader.EntryCount(), 2u);
    EXPECT_EQ(reader.EntryAt(0).uncompressedSize, kEntrySize);
    // Reads all 5 GiB back, beyond the size already compared from the directory.
    EXPECT_EQ(reader.TestEntry(0), DwfResult::Success);
    EXPECT_EQ(reader.TestEntry(1), DwfResult::Success);
}
