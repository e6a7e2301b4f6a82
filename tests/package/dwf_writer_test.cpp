/*
 * Writes packages through DwfWriter, then reads the files back with ReadLayout and compares
 * offsets, header fields and inflated content with what went in. The order of calls under test is
 * BeginResource, WriteBytes, then EndResource or AbandonResource, and finally Close, Finish or
 * destruction, which add the manifest and the directory. Tests that inspect the file keep the
 * writer in an inner block, so that the archive is complete before it is read. FakeSectionManager
 * stands between the two sides: it supplies the manifest text, can refuse a name, and records
 * which entries were registered and unregistered.
 */
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"

#include "package_test_support.h"
#include "util/run_observer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <utility>

using namespace PackageTest;
using DWF::DwfResult;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;
using DWFWriter::ZipLimits;

namespace {

// These 12 characters open the file, which is why the first entry starts at offset 12.
const char kHeader[] = "(DWF V06.00)";
const char kMime[] = "application/octet-stream";

// A writer with one section to hang resources on; the section goes before the writer.
struct Package {
    explicit Package(const TempPackage& file, FakeSectionManager& manager,
                     const String& password = String(), const ZipLimits& limits = ZipLimits())
        : writer(file.string(), manager, password, 600, limits),
          section(&writer, "tavro", "", "http://www.tavro.example", "Tavro", "sec") {}

    // Takes the name as UTF-8 bytes, so a test can use the same std::string here and when it
    // compares the names read back.
    bool Begin(const std::string& name) {
        return writer.BeginResource(section, String::FromUtf8(name), "role", kMime);
    }
    bool Write(const std::string& bytes) { return writer.WriteBytes(bytes.data(), bytes.size()); }
    // Stops at the first step that fails. If Write or EndResource fails, the entry has been begun
    // and is not abandoned here.
    bool Add(const std::string& name, const std::string& bytes) {
        return Begin(name) && Write(bytes) && writer.EndResource();
    }

    // Declared ahead of section because members are initialised in this order and section is given
    // the address of writer.
    DwfWriter writer;
    SectionDescriptor section;
};

// Unpacks the packed date and time of a ZIP header. Date 0x5821 holds year 44, month 1, day 1: 44
// + 80 gives tm_year 124, which is 2024, and the month drops to 0 because tm counts from January
// as 0. Time 0x645D holds 12, 34 and 29; seconds are stored halved, so it reads as 12:34:58.
std::time_t FromDos(uint16_t date, uint16_t time) {
    std::tm t{};
    t.tm_year = (date >> 9) + 80;
    t.tm_mon = ((date >> 5) & 0x0F) - 1;
    t.tm_mday = date & 0x1F;
    t.tm_hour = time >> 11;
    t.tm_min = (time >> 5) & 0x3F;
    t.tm_sec = (time & 0x1F) * 2;
    // The header holds local time with no daylight saving mark, so mktime is left to work out
    // which applies on that date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Entries follow each other with nothing between them, and the directory follows them.
void ExpectContiguous(const Layout& layout, uint64_t trailer = 0) {
    // Running offset at which the next local header has to start. It begins behind the 12-byte
    // file header.
    uint64_t next = 12;
    uint64_t directorySize = 0;
    for (const Entry& e : layout.entries) {
        EXPECT_EQ(e.central.localHeaderOffset, next) << e.central.fields.name;
        // The trailer is whatever follows the data of each entry: 0 for plain entries, 16 for the
        // data descriptor of encrypted ones.
        next = e.dataOffset + e.central.fields.compressedSize + trailer;
        // A central record is 46 fixed bytes plus the name, as these packages have no extra fields
        // or comments. The manifest's record is 46 + 12 = 58 bytes.
        directorySize += 46 + e.central.fields.name.size();
    }
    EXPECT_EQ(layout.end.directoryOffset, next);
    EXPECT_EQ(layout.end.directorySize, directorySize);
    // The end record has to start where the directory stops. The sum is made in 64 bits so that it
    // cannot wrap.
    EXPECT_EQ(layout.end.offset, layout.end.directoryOffset + uint64_t(layout.end.directorySize));
}

// The manifest is written when the package is closed, so it comes after every resource.
std::vector<std::string> Names(std::vector<std::string> names) {
    names.push_back("manifest.xml");
    return names;
}

}  // namespace

TEST(PackageLayout, PackageWithoutResourcesHoldsTheManifestAlone) {
    TempPackage file("empty");
    FakeSectionManager manager;
    manager.manifestText = "<dwf:Manifest version=\"6.0\"/>";
    {
        DwfWriter writer(file.string(), manager, String(), 600);
        EXPECT_TRUE(writer.Close());
        // Finish may follow Close: the package is already complete, and with no descriptor alive
        // it reports success.
        EXPECT_EQ(writer.Finish(), DwfResult::Success);
    }
    const Layout layout = ReadLayout(file.Bytes());
    EXPECT_EQ(layout.header, kHeader);
    ASSERT_EQ(EntryNames(layout), Names({}));
    // Nothing lies between the 12-byte file header and the manifest's local header.
    EXPECT_EQ(layout.entries[0].central.localHeaderOffset, 12u);
    EXPECT_EQ(Inflate(layout.entries[0].data), manager.manifestText);
    const EndRecord& end = layout.end;
    EXPECT_EQ(end.disk, 0);
    EXPECT_EQ(end.directoryDisk, 0);
    EXPECT_EQ(end.entriesOnDisk, 1);
    EXPECT_EQ(end.entries, 1);
    EXPECT_EQ(end.commentLength, 0);
    ExpectContiguous(layout);
}

TEST(PackageLayout, EntriesInWritingOrderWithLocalHeadersEqualToTheirRecords) {
    // The sizes range from a single byte to 100000 bytes, and the last row is an exact multiple of
    // 16384, so its input ends right on such a boundary.
    const std::vector<std::pair<std::string, std::string>> resources = {
        {"sec\\text.xml", Compressible(50000)},
        {"sec\\noise.bin", Incompressible(100000)},  // many output buffers
        {"sec\\tiny.txt", "x"},
        {"sec\\a.bin", Compressible(16384 * 3)},
    };
    TempPackage file("layout");
    FakeSectionManager manager;
    // Taken before the first entry and again after closing, so the two times bracket the stamp of
    // each entry.
    const std::time_t before = std::time(nullptr);
    {
        Package package(file, manager);
        for (const auto& r : resources) ASSERT_TRUE(package.Add(r.first, r.second)) << r.first;
        EXPECT_TRUE(package.writer.Close());
    }
    const std::time_t after = std::time(nullptr);

    const Layout layout = ReadLayout(file.Bytes());
    std::vector<std::string> names;
    for (const auto& r : resources) names.push_back(r.first);
    ASSERT_EQ(EntryNames(layout), Names(names));
    // The manifest has an entry in the archive but is not registered with the section manager, so
    // it is absent from this list.
    EXPECT_EQ(manager.registered, names);
    ExpectContiguous(layout);
    for (size_t i = 0; i < layout.entries.size(); ++i) {
        const Entry& e = layout.entries[i];
        const EntryFields& f = e.central.fields;
        SCOPED_TRACE(f.name);
        // The CRC and sizes are known only once the data has been written, so equality shows that
        // the local header received the final values too. With flags 0 there is no data descriptor
        // to carry them instead.
        EXPECT_EQ(e.local, f);
        EXPECT_EQ(e.central.versionMadeBy, 20);
        EXPECT_EQ(f.versionNeeded, 20);
        EXPECT_EQ(f.flags, 0);
        // Method 8 is deflate, and the 20 above is ZIP version 2.0, the one that deflate needs.
        EXPECT_EQ(f.method, 8);
        EXPECT_EQ(f.extraLength, 0);
        EXPECT_EQ(e.central.commentLength, 0);
        EXPECT_EQ(e.central.diskStart, 0);
        EXPECT_EQ(e.central.internalAttributes, 0);
        EXPECT_EQ(e.central.externalAttributes, 0x20u);
        const std::time_t stamp = FromDos(f.date, f.time);
        // Stamps hold even seconds only, so an entry written at 12:34:57 can read back as
        // 12:34:56. The lower bound gives way by 2 for that; rounding down needs no slack at the
        // upper one.
        EXPECT_GE(stamp, before - 2);
        EXPECT_LE(stamp, after);
        // The index one past the resources is the manifest, whose expected text comes from the
        // fake manager.
        const std::string content =
            i < resources.size() ? resources[i].second : manager.manifestText;
        EXPECT_EQ(f.uncompressedSize, content.size());
        EXPECT_EQ(f.crc, Crc32(content));
        EXPECT_EQ(Inflate(e.data), content);
    }
}

TEST(PackageLayout, EmptyResourceIsTheEmptyDeflateStream) {
    TempPackage file("empty_resource");
    FakeSectionManager manager;
    {
        Package package(file, manager);
        ASSERT_TRUE(package.Begin("sec\\nothing.bin"));
        ASSERT_TRUE(package.writer.EndResource());
        // An unknown name also yields 0, so this alone does not show that the entry exists; the
        // layout below does.
        EXPECT_EQ(package.writer.GetResourceSize("sec\\nothing.bin"), 0u);
    }
    const Layout layout = ReadLayout(file.Bytes());
    const Entry& e = layout.entries.at(0);
    EXPECT_EQ(e.central.fields.crc, 0u);
    EXPECT_EQ(e.central.fields.uncompressedSize, 0u);
    EXPECT_EQ(e.central.fields.compressedSize, 2u);
    // One final block with fixed codes and nothing but its end mark: 3 header bits (1, 1, 0) and 7
    // zero bits make 10 bits, which fill the two bytes 03 00. The length is passed because the
    // second byte is zero and would end a C string.
    EXPECT_EQ(e.data, std::string("\x03\x00", 2));
    EXPECT_EQ(e.local, e.central.fields);
}

TEST(PackageLayout, NonAsciiNameIsStoredAsUtf8WithoutTheUtf8Flag) {
    TempPackage file("utf8");
    FakeSectionManager manager;
    // The literal is split after 9C because the b that follows is a hex digit and would be read as
    // part of the escape. The u literal below needs no split, as its escapes take exactly four
    // digits.
    const std::string utf8 =
        "sec\\\xC3\x9C"
        "bersicht-\xC3\x9F-\xE2\x82\xAC.xml";
    {
        Package package(file, manager);
        ASSERT_TRUE(package.writer.BeginResource(
            package.section, String(u"sec\\\u00DCbersicht-\u00DF-\u20AC.xml"), "role", kMime));
        ASSERT_TRUE(package.writer.EndResource());
    }
    const Layout layout = ReadLayout(file.Bytes());
    const Entry& e = layout.entries.at(0);
    EXPECT_EQ(e.central.fields.name, utf8);
    EXPECT_EQ(e.local.name, utf8);
    // Bit 11 is the ZIP mark for UTF-8 names. A reader that relies on it gets no hint here that
    // the name is UTF-8.
    EXPECT_EQ(e.central.fields.flags & 0x0800, 0);
}

TEST(DwfWriter, BeginResourceWhileAnEntryIsOpenFailsAndLeavesItAlone) {
    TempPackage file("begin_twice");
    FakeSectionManager manager;
    {
        Package package(file, manager);
        ASSERT_TRUE(package.Begin("sec\\first.txt"));
        ASSERT_TRUE(package.Write("abc"));
        // Refused before the section manager hears of it: the registered list below holds only the
        // first name.
        EXPECT_FALSE(package.Begin("sec\\second.txt"));
        EXPECT_EQ(package.writer.LastError(), DwfResult::Toolkit_Usage_Error);
        // The refused call has not disturbed the open entry, so this goes on where "abc" stopped
        // and the entry ends up with 6 bytes.
        ASSERT_TRUE(package.Write("def"));
        ASSERT_TRUE(package.writer.EndResource());
        EXPECT_EQ(package.writer.GetResourceSize("sec\\first.txt"), 6u);
    }
    EXPECT_EQ(manager.registered, std::vector<std::string>{"sec\\first.txt"});
    const Layout layout = ReadLayout(file.Bytes());
    ASSERT_EQ(EntryNames(layout), Names({"sec\\first.txt"}));
    EXPECT_EQ(Inflate(layout.entries[0].data), "abcdef");
}

TEST(DwfWriter, ClosedPackageRefusesEverythingAndStaysAsItWas) {
    TempPackage file("closed");
    FakeSectionManager manager;
    std::string closedBytes;
    {
        Package package(file, manager);
        ASSERT_TRUE(package.Add("sec\\a.txt", "a"));
        ASSERT_TRUE(package.writer.Close());
        // Snapshot of the finished file. It is compared again after the writer's destruction, so
        // neither the refused calls nor the destructor may touch the file.
        closedBytes = file.Bytes();
        // Wrapped in lambdas so that each call runs inside the loop, with LastError read straight
        // after it.
        const std::pair<const char*, std::function<bool()>> calls[] = {
            {"Close", [&] { return package.writer.Close(); }},
            {"BeginResource", [&] { return package.Begin("sec\\b.txt"); }},
            {"WriteBytes", [&] { return package.Write("b"); }},
            {"EndResource", [&] { return package.writer.EndResource(); }},
            {"AbandonResource", [&] { return package.writer.AbandonResource(); }},
            {"AddSection", [&] { return package.writer.AddSection(package.section); }},
        };
        for (const auto& call : calls) {
            EXPECT_FALSE(call.second()) << call.first;
            EXPECT_EQ(package.writer.LastError(), DwfResult::Toolkit_Usage_Error) << call.first;
        }
        EXPECT_FALSE(package.writer.IsOpen());
        // Finish is not refused as the calls above are. It reports on descriptors, and the section
        // in package is still alive.
        EXPECT_EQ(package.writer.Finish(), DwfResult::Open_Section_Descriptor_Error);
    }
    EXPECT_EQ(file.Bytes(), closedBytes);
    EXPECT_EQ(manager.registered, std::vector<std::string>{"sec\\a.txt"});
}

TEST(DwfWriter, ConstructionFailsWithoutLeavingAFile) {
    TempPackage file("construction");
    FakeSectionManager manager;
    // Versions just below and just above 600 are refused with a path that could be written, so no
    // file may appear there. The last row has the accepted version but a directory that does not
    // exist, so creating the archive fails instead.
    const struct {
        uint32_t version;
        std::string path;
        DwfResult::Enum expected;
    } rows[] = {
        {601, file.path(), DwfResult::Invalid_DWF_Version_Error},
        {599, file.path(), DwfResult::Invalid_DWF_Version_Error},
        {600, file.path() + ".missing-dir/package.dwf", DwfResult::ZipLib_Error},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        try {
            // The failure comes out of the constructor as a thrown DwfError, since there is no
            // object yet whose LastError could be asked.
            DwfWriter writer(String(row.path.c_str()), manager, String(), row.version);
            ADD_FAILURE() << "constructed";
        } catch (const DWF::DwfError& code) {
            EXPECT_EQ(code, row.expected);
        }
        EXPECT_FALSE(file.Exists());
    }
}

TEST(DwfWriter, ResourceSizeIsKnownOnceTheEntryIsFinished) {
    TempPackage file("size");
    FakeSectionManager manager;
    Package package(file, manager);
    const std::string bytes = Compressible(70000);
    // 0 stands for a name that is not known as well as for an entry that is not finished yet, as
    // the check after Write shows.
    EXPECT_EQ(package.writer.GetResourceSize("sec\\never.bin"), 0u);
    ASSERT_TRUE(package.Begin("sec\\big.xml"));
    ASSERT_TRUE(package.Write(bytes));
    EXPECT_EQ(package.writer.GetResourceSize("sec\\big.xml"), 0u);
    ASSERT_TRUE(package.writer.EndResource());
    EXPECT_EQ(package.writer.GetResourceSize("sec\\big.xml"), bytes.size());
    ASSERT_TRUE(package.writer.Close());
    EXPECT_EQ(package.writer.GetResourceSize("sec\\big.xml"), bytes.size());
    // The manifest's size can be asked for in the same way once Close has written it, although it
    // was not registered.
    EXPECT_EQ(package.writer.GetResourceSize("manifest.xml"), manager.manifestText.size());
}

TEST(DwfWriter, FinishReportsLiveDescriptorsAfterCompletingThePackage) {
    for (const bool descriptorAlive : {true, false}) {
        SCOPED_TRACE(descriptorAlive);
        TempPackage file("finish");
        FakeSectionManager manager;
        {
            DwfWriter writer(file.string(), manager, String(), 600);
            // Held by pointer so that one of the two runs can end the descriptor before the
            // writer. In the other run it is still destroyed first, being declared later.
            auto section = std::make_unique<SectionDescriptor>(&writer, "tavro", "", "", "", "sec");
            EXPECT_EQ(writer.OpenDescriptorCount(), 1);
            ASSERT_TRUE(writer.BeginResource(*section, "sec\\a.txt", "role", kMime));
            ASSERT_TRUE(writer.WriteBytes("abc", 3));
            // The descriptor goes while its entry is open. Finish must still complete that entry,
            // so the writer cannot depend on the descriptor once BeginResource has returned.
            if (!descriptorAlive) section.reset();
            // The result tells only whether descriptors are left. In both runs the package is
            // closed and holds the same two entries.
            EXPECT_EQ(writer.Finish(), descriptorAlive ? DwfResult::Open_Section_Descriptor_Error
                                                       : DwfResult::Success);
            EXPECT_FALSE(writer.IsOpen());
        }
        const Layout layout = ReadLayout(file.Bytes());
        ASSERT_EQ(EntryNames(layout), Names({"sec\\a.txt"}));
        EXPECT_EQ(Inflate(layout.entries[0].data), "abc");
    }
}

TEST(DwfWriter, DestructionClosesAnOpenPackage) {
    TempPackage file("destruction");
    FakeSectionManager manager;
    {
        Package package(file, manager);
        ASSERT_TRUE(package.Add("sec\\a.txt", "done"));
        // Left open on purpose: destruction has to end this entry before it adds the manifest, and
        // the bytes written so far are kept.
        ASSERT_TRUE(package.Begin("sec\\b.txt"));
        ASSERT_TRUE(package.Write("half"));
    }
    const Layout layout = ReadLayout(file.Bytes());
    ASSERT_EQ(EntryNames(layout), Names({"sec\\a.txt", "sec\\b.txt"}));
    EXPECT_EQ(Inflate(layout.entries[1].data), "half");
    ExpectContiguous(layout);
}

TEST(DwfWriter, RefusedRegistrationLeavesNoEntry) {
    // The refused entry would start right behind the file header in one row and behind another
    // entry in the other, so both positions are covered.
    const struct {
        const char* what;
        std::vector<std::string> before;
    } rows[] = {{"first entry", {}}, {"after another entry", {"sec\\kept.txt"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempPackage file("refused");
        FakeSectionManager manager;
        manager.refusedNames = {"sec\\refused.txt"};
        {
            Package package(file, manager);
            for (const std::string& name : row.before) ASSERT_TRUE(package.Add(name, "kept"));
            EXPECT_FALSE(package.Begin("sec\\refused.txt"));
            EXPECT_EQ(package.writer.LastError(), DwfResult::Toolkit_Usage_Error);
            // The refused Begin leaves no entry open, so there is nothing to write into.
            EXPECT_FALSE(package.Write("x"));
            ASSERT_TRUE(package.Add("sec\\next.txt", "next"));
            EXPECT_EQ(package.writer.GetResourceSize("sec\\refused.txt"), 0u);
        }
        std::vector<std::string> expected = row.before;
        expected.push_back("sec\\next.txt");
        const Layout layout = ReadLayout(file.Bytes());
        EXPECT_EQ(EntryNames(layout), Names(expected));
        // A local header left behind by the refused entry would shift the next one and show up
        // here as a gap.
        ExpectContiguous(layout);
    }
}

TEST(DwfWriter, AbandonedResourceIsTakenOutOfArchiveAndManifest) {
    TempPackage file("abandon");
    FakeSectionManager manager;
    {
        Package package(file, manager);
        // With no entry open there is nothing to abandon, and the call says so.
        EXPECT_FALSE(package.writer.AbandonResource());
        ASSERT_TRUE(package.Begin("sec\\broken.bin"));
        ASSERT_TRUE(package.Write(Incompressible(200000)));  // well past the last entry
        ASSERT_TRUE(package.writer.AbandonResource());
        EXPECT_EQ(package.writer.GetResourceSize("sec\\broken.bin"), 0u);
        ASSERT_TRUE(package.Add("sec\\good.txt", "good"));
        EXPECT_TRUE(package.writer.Close());
    }
    // The name was registered when the entry began, so abandoning has to take it back; otherwise
    // the manifest would list a resource that the archive lacks.
    EXPECT_EQ(manager.unregistered, std::vector<std::string>{"sec\\broken.bin"});
    const std::string bytes = file.Bytes();
    const Layout layout = ReadLayout(bytes);  // read from the end, so a stale tail would show
    ASSERT_EQ(EntryNames(layout), Names({"sec\\good.txt"}));
    EXPECT_EQ(Inflate(layout.entries[0].data), "good");
    ExpectContiguous(layout);
}

TEST(DwfWriter, ArchiveLimitsFailCleanlyAndTheWriterGoesOn) {
    // The order counts: the expectations below compare steps with > to tell how far a row gets.
    enum Step { Begin, Write, End };
    const struct {
        const char* what;
        ZipLimits limits;
        int entriesBefore;
        std::string bytes;
        // The step at which the row runs into its limit. The one before it must still succeed.
        Step failing;
    } rows[] = {
        {"uncompressed size", {4096, 0xFFFF}, 0, Compressible(4097), Write},
        {"offsets", {4096, 0xFFFF}, 0, Incompressible(4090), End},
        {"entry count, keeping one for the manifest", {0xFFFFFFFF, 3}, 2, "x", Begin},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempPackage file("limits");
        FakeSectionManager manager;
        std::vector<std::string> kept;
        {
            Package package(file, manager, String(), row.limits);
            for (int i = 0; i < row.entriesBefore; ++i) {
                kept.push_back("sec\\" + std::to_string(i));
                ASSERT_TRUE(package.Add(kept.back(), "k"));
            }
            // Each step runs only if the one before it succeeded, so LastError below still belongs
            // to the step that failed.
            const bool began = package.Begin("sec\\over.bin");
            const bool wrote = began && package.Write(row.bytes);
            const bool ended = wrote && package.writer.EndResource();
            EXPECT_EQ(began, row.failing != Begin);
            // True only for the row that fails at End. In the row failing at Write this expects
            // false, and in the one failing at Begin the write is not even tried.
            EXPECT_EQ(wrote, row.failing > Write);
            EXPECT_FALSE(ended);
            EXPECT_EQ(package.writer.LastError(), DwfResult::ZipLib_Error);
            // Once begun, a failed entry stays open. EndResource keeps refusing it, and
            // AbandonResource is the way out that lets Close succeed.
            if (began) {
                EXPECT_FALSE(package.writer.EndResource());
                EXPECT_TRUE(package.writer.AbandonResource());
            }
            EXPECT_TRUE(package.writer.Close());
        }
        const Layout layout = ReadLayout(file.Bytes());
        EXPECT_EQ(EntryNames(layout), Names(kept));
        ExpectContiguous(layout);
    }
}

TEST(DwfWriter, EncryptedEntriesCarryHeaderAndDataDescriptor) {
    TempPackage file("encrypted");
    FakeSectionManager manager;
    const std::string content = Compressible(40000);
    {
        Package package(file, manager, "s3cret");
        ASSERT_TRUE(package.Add("sec\\a.xml", content));
        ASSERT_TRUE(package.writer.Close());
    }
    const std::string bytes = file.Bytes();
    const Layout layout = ReadLayout(bytes);
    ASSERT_EQ(EntryNames(layout), Names({"sec\\a.xml"}));
    // 16 bytes follow the data of each entry: the descriptor's signature, CRC and two sizes, 4
    // bytes each.
    ExpectContiguous(layout, 16);
    // The loop takes in the manifest, which is encrypted like the resources.
    for (const Entry& e : layout.entries) {
        const EntryFields& f = e.central.fields;
        SCOPED_TRACE(f.name);
        // Bit 0 marks the entry as encrypted and bit 3 announces a data descriptor: 1 + 8 = 9.
        EXPECT_EQ(f.flags, 9);
        // The local header holds the final CRC and sizes as well, even though bit 3 would allow
        // zeros there.
        EXPECT_EQ(e.local, f);
        // The descriptor is found by skipping compressedSize bytes, so that size has to count
        // everything stored between the local header and the descriptor.
        ByteReader descriptor(bytes, e.dataOffset + f.compressedSize);
        EXPECT_EQ(descriptor.U32(), 0x08074B50u);
        EXPECT_EQ(descriptor.U32(), f.crc);
        EXPECT_EQ(descriptor.U32(), f.compressedSize);
        EXPECT_EQ(descriptor.U32(), f.uncompressedSize);
    }
    // The CRC and the uncompressed size describe the plain content, before deflating and
    // encrypting.
    EXPECT_EQ(layout.entries[0].central.fields.crc, Crc32(content));
    EXPECT_EQ(layout.entries[0].central.fields.uncompressedSize, content.size());
    EXPECT_EQ(bytes.find(content.substr(0, 64)), std::string::npos);
}

TEST(DwfWriter, CloseReportsAManifestThatCannotBeHad) {
    TempPackage file("no_manifest");
    FakeSectionManager manager;
    manager.manifestThrows = true;
    {
        Package package(file, manager);
        ASSERT_TRUE(package.Add("sec\\a.txt", "a"));
        EXPECT_FALSE(package.writer.Close());
        // LastError carries the code of the error that the section manager threw; the exception
        // itself does not leave Close.
        EXPECT_EQ(package.writer.LastError(), DwfResult::Out_Of_Memory_Error);
        // Close returned false, yet the package counts as closed and cannot be closed a second
        // time.
        EXPECT_FALSE(package.writer.IsOpen());
    }
    const Layout layout = ReadLayout(file.Bytes());  // still a whole archive
    // Names is not used here because the manifest is the very entry that is absent.
    EXPECT_EQ(EntryNames(layout), std::vector<std::string>{"sec\\a.txt"});
}

TEST(DwfWriter, CloseReportsAFullDisk) {
    // This Linux device can be opened but fails each write as if the disk were full. Where it does
    // not exist the test is skipped.
    if (!std::ifstream("/dev/full").good()) GTEST_SKIP() << "no /dev/full here";
    FakeSectionManager manager;
    DwfWriter writer(String("/dev/full"), manager, String(), 600);
    SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
    ASSERT_TRUE(writer.BeginResource(section, "sec\\a.bin", "role", kMime));
    const std::string bytes = Incompressible(100000);
    // Buffering decides whether the failure shows while writing or only when the entry ends, so
    // either one is accepted.
    const bool stored = writer.WriteBytes(bytes.data(), bytes.size()) && writer.EndResource();
    EXPECT_FALSE(stored);
    EXPECT_FALSE(writer.Close());
    // A failing write is told apart from the archive limits, which give ZipLib_Error.
    EXPECT_EQ(writer.LastError(), DwfResult::File_Write_Error);
}

namespace {

// What the run's observer is told of entries, while it is set.
class EntryRecorder final : public DWFUtil::RunObserver {
public:
    // Compressed sizes are kept in a list of their own, because they depend on zlib and cannot be
    // compared exactly.
    struct Stored {
        std::string entry;
        uint64_t size;
        bool operator==(const Stored& other) const {
            return entry == other.entry && size == other.size;
        }
    };
    // The observer is one setting for the whole run, so only one recorder can be in place at a
    // time. It must outlive the writer it watches, as the destructor puts back null and not an
    // earlier observer.
    EntryRecorder() { DWFUtil::SetRunObserver(this); }
    ~EntryRecorder() { DWFUtil::SetRunObserver(nullptr); }
    void EntryBytes(uint64_t bytes) override { progress.push_back(bytes); }
    void EntryStored(std::string_view entry, uint64_t size, uint64_t compressedSize) override {
        // The name arrives as a view, so it is copied for use after the call.
        stored.push_back({std::string(entry), size});
        compressed.push_back(compressedSize);
    }
    void ItemsWritten(uint64_t) override {}
    void ItemsRead(uint64_t) override {}

    std::vector<uint64_t> progress;
    std::vector<Stored> stored;
    std::vector<uint64_t> compressed;
};

}  // namespace

// Each MiB an entry takes, whatever the size of the writes, and each entry completed with
// its sizes: the manifest's too, and not the abandoned one's.
TEST(DwfWriter, TellsTheRunsObserverOfTheBytesEachEntryTakes) {
    TempPackage file("observed");
    FakeSectionManager manager;
    EntryRecorder recorder;
    {
        Package package(file, manager);
        ASSERT_TRUE(package.Begin("big.bin"));
        // 96 KiB does not divide 1 MiB, so the marks fall inside a write and not on its edge.
        const std::string piece(96 * 1024, 'x');
        for (int i = 0; i < 36; ++i) ASSERT_TRUE(package.Write(piece));  // 3.375 MiB
        ASSERT_TRUE(package.writer.EndResource());
        ASSERT_TRUE(package.Add("small.txt", "hello"));
        ASSERT_TRUE(package.Begin("dropped.bin"));
        // A single write of 2 MiB crosses two marks at once.
        ASSERT_TRUE(package.Write(std::string(2 << 20, 'y')));
        ASSERT_TRUE(package.writer.AbandonResource());
        ASSERT_TRUE(package.writer.Close());
    }
    const uint64_t mib = 1 << 20;
    // A report comes at the end of the write that reaches the next MiB, with the entry's total so
    // far. 10 pieces are 960 KiB and 11 are 1056, so the first report is at 11; 22 and 33 pass 2
    // and 3 MiB, and all 36 stop at 3456 KiB, short of the fourth. The abandoned entry counts from
    // zero again and gives one report for its one write. The small entry and the manifest give
    // none.
    EXPECT_EQ(recorder.progress,
              (std::vector<uint64_t>{96 * 1024 * 11, 96 * 1024 * 22, 96 * 1024 * 33, 2 * mib}));
    ASSERT_EQ(recorder.stored.size(), 3u);
    EXPECT_EQ(recorder.stored[0], (EntryRecorder::Stored{"big.bin", 36 * 96 * 1024}));
    // One repeated character shrinks to well under a hundredth of a MiB, so this catches a report
    // that gives the plain size twice.
    EXPECT_LT(recorder.compressed[0], mib / 100);
    EXPECT_EQ(recorder.stored[1], (EntryRecorder::Stored{"small.txt", 5}));
    EXPECT_EQ(recorder.stored[2].entry, "manifest.xml");
    EXPECT_EQ(recorder.stored[2].size, manager.manifestText.size());
}
