/*
 * Checks the archive writer through the bytes it leaves: the package header, the size and count
 * limits, recovery from a failed entry, and compression with different thread settings. A test
 * opens an archive on a temporary path, takes entries through open, write and close, closes the
 * archive and parses the file again. An entry that fails has to be discarded before the archive
 * can go on. Tests of the size limit pass a small one of their own, so that little data is enough
 * to reach it.
 */
#include "package/zip_archive_writer.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

using namespace PackageTest;
using DWF::DwfResult;
using DWFWriter::ZipArchiveWriter;
using DWFWriter::ZipLimits;

TEST(ZipArchiveWriter, HeaderCarriesTheVersion) {
    const struct {
        uint32_t version;
        const char* header;  // null: refused
    } rows[] = {
        {600, "(DWF V06.00)"}, {612, "(DWF V06.12)"}, {1000, "(DWF V10.00)"}, {10000, nullptr}};
    // The version splits into hundreds and remainder, two digits each: 612 gives 06 and 12. 10000
    // would need three digits before the point, so Open returns null.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        TempPackage file("header");
        auto archive = ZipArchiveWriter::Open(file.string(), row.version);
        ASSERT_EQ(archive != nullptr, row.header != nullptr);
        if (!archive) continue;
        EXPECT_EQ(archive->CloseArchive(), DwfResult::Success);
        // The header is exactly 12 bytes, the first ones in the file, ahead of any ZIP record.
        EXPECT_EQ(file.Bytes().substr(0, 12), row.header);
        // A closed archive is finished for good: opening an entry and closing it a second time
        // both count as misuse.
        EXPECT_EQ(archive->OpenEntry("late", ""), DwfResult::Toolkit_Usage_Error);
        EXPECT_EQ(archive->CloseArchive(), DwfResult::Toolkit_Usage_Error);
    }
}

TEST(ZipArchiveWriter, CentralDirectoryStaysWithinTheSizeLimit) {
    // Each entry takes 33 bytes in the file and 47 in the directory, so the directory
    // reaches the limit while the entries still fit.
    TempPackage file("directory_limit");
    auto archive = ZipArchiveWriter::Open(file.string(), 600, ZipLimits{200, 0xFFFF});
    ASSERT_TRUE(archive);
    // Four entries need 4 * 47 = 188 directory bytes, within 200. A fifth would make 235, although
    // its file data, 5 * 33 = 165 bytes after the 12-byte header, would still fit.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(archive->OpenEntry("n", ""), DwfResult::Success) << i;
        ASSERT_EQ(archive->CloseEntry(), DwfResult::Success) << i;
    }
    EXPECT_EQ(archive->OpenEntry("n", ""), DwfResult::ZipLib_Error);
    // A refused open leaves no entry behind, so the archive closes without a discard and keeps the
    // four entries it has.
    EXPECT_FALSE(archive->IsEntryOpen());
    EXPECT_EQ(archive->CloseArchive(), DwfResult::Success);
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(layout.entries.size(), 4u);
    EXPECT_LE(layout.end.directorySize, 200u);
}

TEST(ZipArchiveWriter, EntryCountStopsAtTheFormatsLimit) {
    TempPackage file("entry_limit");
    auto archive = ZipArchiveWriter::Open(file.string(), 600);
    ASSERT_TRUE(archive);
    // 0xFFFF is the largest count the 16-bit fields of the ZIP end record can hold; one more would
    // wrap to 0. All the entries share one name, since only their number matters here.
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        ASSERT_EQ(archive->OpenEntry("e", ""), DwfResult::Success) << i;
        ASSERT_EQ(archive->CloseEntry(), DwfResult::Success) << i;
    }
    EXPECT_EQ(archive->OpenEntry("e", ""), DwfResult::ZipLib_Error);
    EXPECT_EQ(archive->CloseArchive(), DwfResult::Success);
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(layout.end.entries, 0xFFFF);
    EXPECT_EQ(layout.end.entriesOnDisk, 0xFFFF);
    EXPECT_EQ(layout.entries.size(), 0xFFFFu);
}

namespace {

// After a discarded entry, the archive takes the next one and holds that alone.
void ExpectOnlyTheNextEntryStored(ZipArchiveWriter& archive, const TempPackage& file) {
    ASSERT_EQ(archive.OpenEntry("small", ""), DwfResult::Success);
    ASSERT_EQ(archive.WriteEntryData("x", 1), DwfResult::Success);
    // The entry is still open at this point. CloseArchive completes it, and the layout below must
    // show it whole.
    EXPECT_EQ(archive.CloseArchive(), DwfResult::Success);
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(EntryNames(layout), std::vector<std::string>{"small"});
    EXPECT_EQ(Inflate(layout.entries[0].data), "x");
}

}  // namespace

TEST(ZipArchiveWriter, FailedEntryRefusesDataUntilDiscarded) {
    TempPackage file("failed_entry");
    auto archive = ZipArchiveWriter::Open(file.string(), 600, ZipLimits{1000, 0xFFFF});
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->OpenEntry("big", ""), DwfResult::Success);
    const std::string bytes = Compressible(1001);
    // One byte over the limit of 1000. The data would deflate to far less, so the limit holds for
    // the uncompressed size too.
    EXPECT_EQ(archive->WriteEntryData(bytes.data(), bytes.size()), DwfResult::ZipLib_Error);
    // The failure sticks: even a single byte, which would fit by itself, is refused, and so is
    // closing the entry.
    EXPECT_EQ(archive->WriteEntryData("x", 1), DwfResult::ZipLib_Error);
    EXPECT_EQ(archive->CloseEntry(), DwfResult::ZipLib_Error);
    EXPECT_EQ(archive->DiscardEntry(), DwfResult::Success);
    // After the discard no entry is open, so the same call now reports misuse instead of the
    // earlier failure.
    EXPECT_EQ(archive->WriteEntryData("x", 1), DwfResult::Toolkit_Usage_Error);
    ExpectOnlyTheNextEntryStored(*archive, file);
}

namespace {

// The entries' stored data, written with PLINTARY_THREADS as given (null: unset).
std::vector<Entry> WriteEntries(const char* threads,
                                const std::vector<std::pair<std::string, std::string>>& entries) {
    // Set before the archive is opened and kept until the function returns, so the whole entry is
    // written under one setting.
    const ScopedThreads setting(threads);
    TempPackage file(std::string("threads_") + (threads ? threads : "unset"));
    auto archive = ZipArchiveWriter::Open(file.string(), 600);
    EXPECT_TRUE(archive);
    // ASSERT_TRUE cannot be used in a function that returns a value. The empty result makes the
    // caller's size check fail instead.
    if (!archive) return {};
    for (const auto& [name, bytes] : entries) {
        EXPECT_EQ(archive->OpenEntry(name, ""), DwfResult::Success);
        EXPECT_EQ(archive->WriteEntryData(bytes.data(), bytes.size()), DwfResult::Success);
        EXPECT_EQ(archive->CloseEntry(), DwfResult::Success);
    }
    EXPECT_EQ(archive->CloseArchive(), DwfResult::Success);
    return ReadLayout(file.Bytes()).entries;
}

}  // namespace

TEST(ZipArchiveWriter, ThreadCountChangesNoBytesAndUnsetWritesOneStream) {
    constexpr size_t kBlock = DWFWriter::BlockDeflater::kBlockSize;
    // The sizes lie below, exactly at and above one block; the last is two and a half blocks long,
    // so it spans three.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"small", Compressible(100000)},
        {"one block", Incompressible(kBlock)},
        {"large", Compressible(2 * kBlock) + Incompressible(kBlock / 2)},
    };
    const std::vector<Entry> unset = WriteEntries(nullptr, entries);
    const std::vector<Entry> one = WriteEntries("1", entries);
    const std::vector<Entry> sixteen = WriteEntries("16", entries);
    // The sizes are asserted first because the loop below indexes all three results by the same
    // position.
    ASSERT_EQ(unset.size(), entries.size());
    ASSERT_EQ(one.size(), entries.size());
    ASSERT_EQ(sixteen.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].first);
        for (const std::vector<Entry>* written : {&unset, &one, &sixteen}) {
            const Entry& entry = (*written)[i];
            EXPECT_EQ(entry.central.fields.crc, Crc32(entries[i].second));
            EXPECT_EQ(entry.central.fields.uncompressedSize, entries[i].second.size());
            EXPECT_TRUE(entry.local == entry.central.fields);
            EXPECT_TRUE(Inflate(entry.data) == entries[i].second);
        }
        // One thread and sixteen must give identical data, so block borders may depend on the
        // input alone, not on the number of workers.
        EXPECT_TRUE(one[i].data == sixteen[i].data);
        // An entry of one block is the single stream whatever the setting.
        if (entries[i].second.size() <= kBlock) {
            // The large entry is left out: without the setting it is one stream, with it a series
            // of blocks, so the bytes may differ though both inflate to the same content.
            EXPECT_TRUE(unset[i].data == one[i].data);
        }
    }
}

TEST(ZipArchiveWriter, BlockedEntryPastTheSizeLimitFailsAndIsDiscarded) {
    // Noise deflates to a little more than itself, so it passes the limit only once it is
    // compressed, on a block the workers made.
    constexpr size_t kBlock = DWFWriter::BlockDeflater::kBlockSize;
    const std::string noise = Incompressible(3 * kBlock);
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const ScopedThreads setting(threads);
        TempPackage file("blocked_limit");
        auto archive =
            ZipArchiveWriter::Open(file.string(), 600, ZipLimits{3 * kBlock + 100, 0xFFFF});
        ASSERT_TRUE(archive);
        ASSERT_EQ(archive->OpenEntry("noise", ""), DwfResult::Success);
        DwfResult::Enum result = archive->WriteEntryData(noise.data(), noise.size());
        // The failure may show up while data is still being written or only when the close
        // collects the remaining blocks, so either call may report it.
        if (result == DwfResult::Success) result = archive->CloseEntry();
        EXPECT_EQ(result, DwfResult::ZipLib_Error);
        EXPECT_EQ(archive->DiscardEntry(), DwfResult::Success);
        // Blocks of the discarded entry must not reach the file later, or the next entry would not
        // stand alone.
        ExpectOnlyTheNextEntryStored(*archive, file);
    }
}
