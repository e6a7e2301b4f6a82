#include "package/zip_archive_writer.h"

#include "package/dwf_reader.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace PackageTest;
using DWF::DwfResult;
using DWFWriter::ZipArchiveWriter;
using DWFWriter::ZipLimits;

namespace {

// The ZIP64 end record, found through the locator in front of the end record.
struct Zip64End {
    bool present = false;
    uint64_t entries = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
};

uint64_t U64(ByteReader& in) {
    const uint64_t low = in.U32();
    return low | (uint64_t(in.U32()) << 32);
}

Zip64End ReadZip64End(const std::string& bytes) {
    Zip64End end;
    if (bytes.size() < 22 + 20) return end;
    ByteReader locator(bytes, bytes.size() - 22 - 20);
    if (locator.U32() != 0x07064B50u) return end;
    locator.U32();  // disk
    ByteReader record(bytes, U64(locator));
    ExpectSignature(record, 0x06064B50u);
    EXPECT_EQ(U64(record), 44u);
    record.Take(2 + 2 + 4 + 4 + 8);  // versions, disks, entries on this disk
    end.present = true;
    end.entries = U64(record);
    end.directorySize = U64(record);
    end.directoryOffset = U64(record);
    return end;
}

// The entries as they lie from the front of the file, read independently of the
// writer: for each, the length of the local header's extra field and the size its ZIP64
// field gives (0 without one).
struct LocalEntry {
    uint16_t extraLength = 0;
    uint64_t zip64Compressed = 0;
};

std::vector<LocalEntry> WalkLocalHeaders(const std::string& bytes) {
    std::vector<LocalEntry> entries;
    ByteReader in(bytes, 12);
    while (in.U32() == 0x04034B50u) {
        uint32_t nameLength = 0;
        const EntryFields fields = ReadFields(in, nameLength);
        in.Take(nameLength);
        LocalEntry entry;
        entry.extraLength = fields.extraLength;
        uint64_t compressed = fields.compressedSize;
        if (fields.extraLength > 0) {
            ByteReader extra(bytes, in.at());
            EXPECT_EQ(extra.U32(), 0x00100001u);  // the ZIP64 field, 16 bytes long
            EXPECT_EQ(fields.compressedSize, 0xFFFFFFFFu);
            EXPECT_EQ(fields.uncompressedSize, 0xFFFFFFFFu);
            EXPECT_EQ(fields.versionNeeded, 45);
            U64(extra);
            compressed = entry.zip64Compressed = U64(extra);
        }
        in.Take(fields.extraLength);
        in.Take(compressed);
        if (fields.flags & 0x0008) in.Take(fields.extraLength > 0 ? 24 : 16);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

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

TEST(ZipArchiveWriter, EntryCountPastSixteenBitsTakesTheZip64EndRecord) {
    // 0xFFFF in the end record's count means "see the ZIP64 end record", so the last
    // count the plain end record holds is 0xFFFE.
    TempPackage file("entry_count");
    auto archive = ZipArchiveWriter::Open(file.string(), 600);
    ASSERT_TRUE(archive);
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        ASSERT_EQ(archive->OpenEntry("e", ""), DwfResult::Success) << i;
        ASSERT_EQ(archive->CloseEntry(), DwfResult::Success) << i;
    }
    EXPECT_EQ(archive->CloseArchive(), DwfResult::Success);
    const std::string bytes = file.Bytes();
    const Layout layout = ReadLayout(bytes);  // the size and offset still fit their fields
    EXPECT_EQ(layout.end.entries, 0xFFFF);
    EXPECT_EQ(layout.end.entriesOnDisk, 0xFFFF);
    EXPECT_EQ(layout.entries.size(), 0xFFFFu);
    const Zip64End zip64 = ReadZip64End(bytes);
    ASSERT_TRUE(zip64.present);
    EXPECT_EQ(zip64.entries, 0xFFFFu);
    EXPECT_EQ(zip64.directoryOffset, layout.end.directoryOffset);
    EXPECT_EQ(PeerReadersComplaint(file.path()), "");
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

namespace {

struct Zip64Case {
    const char* what;
    ZipLimits limits;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string password;
    const char* threads;
    std::vector<bool> localZip64;  // which local headers carry the ZIP64 field
    bool zip64End;
};

// Writes the case's entries; the archive's bytes.
std::string WriteCase(const Zip64Case& row, const TempPackage& file) {
    const ScopedThreads setting(row.threads);
    auto archive = ZipArchiveWriter::Open(file.string(), 600, row.limits);
    EXPECT_TRUE(archive);
    if (!archive) return std::string();
    for (const auto& [name, bytes] : row.entries) {
        EXPECT_EQ(archive->OpenEntry(name, row.password), DwfResult::Success);
        EXPECT_EQ(archive->WriteEntryData(bytes.data(), bytes.size()), DwfResult::Success);
        EXPECT_EQ(archive->CloseEntry(), DwfResult::Success);
    }
    EXPECT_EQ(archive->CloseArchive(), DwfResult::Success);
    return file.Bytes();
}

ZipLimits Zip64Above(uint64_t size, uint32_t entries = 0xFFFE) {
    ZipLimits limits;
    limits.zip64Above = size;
    limits.zip64EntriesAbove = entries;
    return limits;
}

}  // namespace

// The limits lowered, so that a few kilobytes pass them: every record that a size, an
// offset or the count passes takes its ZIP64 form, and the readers, ours and two others,
// find every entry whole.
TEST(ZipArchiveWriter, PastTheLimitsZip64RecordsAreWrittenAndReadBack) {
    const std::string big = Compressible(5000);
    const std::string noise = Incompressible(2500000);  // moved in more than one chunk
    const std::vector<Zip64Case> rows = {
        {"uncompressed size",
         Zip64Above(4096),
         {{"a", big}, {"b", "x"}},
         "",
         nullptr,
         {true, false},
         false},
        {"both sizes, data moved in chunks",
         Zip64Above(1 << 20),
         {{"noise", noise}},
         "",
         nullptr,
         {true},
         true},
        {"in blocks on workers",
         Zip64Above(1 << 20),
         {{"noise", noise}, {"b", "x"}},
         "",
         "4",
         {true, false},
         true},
        {"local header offset only",
         Zip64Above(1000),
         {{"a", Incompressible(990)}, {"b", "x"}},
         "",
         nullptr,
         {false, false},
         true},
        {"enciphered, with a 64-bit data descriptor",
         Zip64Above(4096),
         {{"a", big}, {"b", "x"}},
         "Geheim",
         nullptr,
         {true, false},
         false},
        {"entry count",
         Zip64Above(0xFFFFFFFE, 2),
         {{"a", "1"}, {"b", "2"}, {"c", "3"}},
         "",
         nullptr,
         {false, false, false},
         true},
        {"within the limits",
         Zip64Above(0xFFFFFFFE, 3),
         {{"a", big}, {"b", "2"}, {"c", "3"}},
         "",
         nullptr,
         {false, false, false},
         false},
    };
    for (const Zip64Case& row : rows) {
        SCOPED_TRACE(row.what);
        TempPackage file("zip64");
        const std::string bytes = WriteCase(row, file);
        const std::vector<LocalEntry> locals = WalkLocalHeaders(bytes);
        ASSERT_EQ(locals.size(), row.entries.size());
        for (size_t i = 0; i < locals.size(); ++i)
            EXPECT_EQ(locals[i].extraLength > 0, row.localZip64[i]) << i;
        EXPECT_EQ(ReadZip64End(bytes).present, row.zip64End);
        EXPECT_EQ(PeerReadersComplaint(file.path(), row.password), "");

        DWFReader::DwfReader reader(file.string(), String(row.password.c_str()));
        EXPECT_TRUE(reader.CheckArchive().empty());
        ASSERT_EQ(reader.EntryCount(), row.entries.size());
        for (size_t i = 0; i < row.entries.size(); ++i) {
            EXPECT_EQ(reader.EntryAt(i).uncompressedSize, row.entries[i].second.size());
            EXPECT_EQ(reader.TestEntry(i), DwfResult::Success) << i;
        }
    }
}

namespace {

// The archive with the time fields of every header and record zeroed, for comparing two
// archives written a moment apart.
std::string WithoutTimes(std::string bytes) {
    const Layout layout = ReadLayout(bytes);
    uint64_t record = layout.end.directoryOffset;
    for (const Entry& entry : layout.entries) {
        const uint64_t local = entry.central.localHeaderOffset;
        bytes.replace(local + 10, 4, 4, '\0');
        bytes.replace(record + 12, 4, 4, '\0');
        record += 46 + entry.central.fields.name.size() + entry.central.fields.extraLength;
    }
    return bytes;
}

}  // namespace

// An archive whose largest value, or whose count, sits exactly at the limit is the same
// bytes as with the format's limits; one below it and the archive takes ZIP64.
TEST(ZipArchiveWriter, AtTheLimitsTheBytesAreThoseWithoutZip64) {
    Zip64Case row{"",
                  ZipLimits(),
                  {{"text", Compressible(30000)}, {"noise", Incompressible(3000)}, {"empty", ""}},
                  "",
                  nullptr,
                  {},
                  false};
    TempPackage plainFile("plain");
    const std::string plain = WriteCase(row, plainFile);
    const Layout layout = ReadLayout(plain);
    ASSERT_EQ(layout.fileSize, layout.end.offset + 22);  // no ZIP64 end record in front
    uint64_t largest = std::max<uint64_t>(layout.end.directoryOffset, layout.end.directorySize);
    for (const Entry& entry : layout.entries) {
        EXPECT_EQ(entry.local.versionNeeded, 20);
        EXPECT_EQ(entry.local.extraLength, 0);
        EXPECT_EQ(entry.central.fields.extraLength, 0);
        largest = std::max<uint64_t>({largest, entry.central.fields.uncompressedSize,
                                      entry.central.fields.compressedSize,
                                      entry.central.localHeaderOffset});
    }
    const uint32_t count = static_cast<uint32_t>(layout.entries.size());
    const struct {
        ZipLimits limits;
        bool same;
    } limits[] = {
        {Zip64Above(largest, count), true},
        {Zip64Above(largest - 1, count), false},
        {Zip64Above(largest, count - 1), false},
    };
    for (const auto& [lowered, same] : limits) {
        SCOPED_TRACE(std::to_string(lowered.zip64Above) + " " +
                     std::to_string(lowered.zip64EntriesAbove));
        row.limits = lowered;
        TempPackage file("lowered");
        const std::string bytes = WriteCase(row, file);
        if (same) {
            EXPECT_TRUE(WithoutTimes(bytes) == WithoutTimes(plain));
        } else {
            EXPECT_GT(bytes.size(), plain.size());
            EXPECT_EQ(PeerReadersComplaint(file.path()), "");
        }
    }
}
