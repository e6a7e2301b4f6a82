// The package reader on archives written by Python's zipfile (make_fixtures.py): headers,
// the directory, entry contents, damaged entries, hostile entry names, temporary files.
#include "package/dwf_reader.h"

#include "package_test_support.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace ReaderTest;
using DWF::DwfResult;
using DWFReader::DwfReader;
using DWFUtil::String;

namespace {

// Kept as an array, not a pointer, because the tests take its length as sizeof less one for the
// terminator: 12 bytes.
const char kPackageHeader[] = "(DWF V06.00)";

String Path(const std::string& path) { return String::FromUtf8(path); }
std::string Narrow(const String& text) { return std::string(text.NarrowView()); }

// The archive with the bytes in front, as a file of the scope's inputs.
std::string WithHeader(const ScopedDirectories& scope, const std::string& header,
                       const std::string& archive) {
    // The archive's name and the header's length make up the file name, as in "sample.zip.12.dwf".
    // Two headers of one length share a path, so the later call overwrites the earlier file.
    const std::string path = scope.Input(archive + "." + std::to_string(header.size()) + ".dwf");
    // The offsets inside the archive are left alone: they still count from the archive's first
    // byte, not the file's, and the reader has to allow for the bytes in front.
    WriteFile(path, header + FileBytes(Fixture(archive)));
    return path;
}

// Opening throws when the entry cannot be opened, whereas a failed read only marks the test as
// failed and returns the bytes so far. The caller of OpenEntryStream holds a reference, which is
// released here.
std::string ReadEntry(DwfReader& reader, const std::string& name, size_t chunk = 4096) {
    IStream* stream = reader.OpenEntryStream(String::FromUtf8(name));
    std::string bytes;
    EXPECT_EQ(ReadStream(stream, chunk, bytes), S_OK) << name;
    stream->Release();
    return bytes;
}

// The size and CRC-32 from the fixture's listing stand in for the contents, so no expected bytes
// have to be kept in the tests.
void ExpectListed(const std::string& bytes, const ListedEntry& listed) {
    EXPECT_EQ(bytes.size(), listed.size) << listed.name;
    EXPECT_EQ(PackageTest::Crc32(bytes), listed.crc) << listed.name;
}

size_t RegularFilesUnder(const std::string& directory) {
    size_t count = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(directory)) {
        // The walk also meets the folders made for entry paths, which must not count as extracted
        // files.
        if (item.is_regular_file()) ++count;
    }
    return count;
}

// The failure an entry read ends with, through a stream; delivered counts what came out
// before it.
DwfResult::Enum StreamFailure(DwfReader& reader, const std::string& name, size_t& delivered) {
    delivered = 0;
    IStream* stream = nullptr;
    const DwfResult::Enum opening =
        CodeOf([&] { stream = reader.OpenEntryStream(String::FromUtf8(name)); });
    // Opening can already fail, as it may when the data cannot be located or its method is not
    // supported. The stream is then still null and must not be touched.
    if (opening != DwfResult::Success) return opening;
    std::string bytes;
    const HRESULT status = ReadStream(stream, 4096, bytes);
    delivered = bytes.size();
    // LastError belongs to ChildStream and not to IStream, hence the cast, which relies on
    // OpenEntryStream handing out that class. It has to be asked before Release, which may destroy
    // the stream.
    const DwfResult::Enum code = static_cast<DWFReader::ChildStream*>(stream)->LastError().Code();
    stream->Release();
    // The COM status and the stored error are two reports of one failure: the status has to be
    // S_OK on success and otherwise the code's own COM value.
    EXPECT_EQ(status, code == DwfResult::Success ? S_OK : DwfResult::ComCode(code)) << name;
    return code;
}

}  // namespace

// Whatever keeps the file from being opened as an archive gives FILE_OPEN_Error: no
// readable file, or no end record to find the directory by.
TEST(DwfReaderOpening, RefusesWhatCannotBeOpenedAsAnArchive) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    const std::string package = kPackageHeader + FileBytes(Fixture("sample.zip"));
    // The cuts follow the ZIP layout. Forty bytes are the 12 of the package header and 28 of a
    // local header, whose fixed part is 30; the last 22 bytes are an end record without a comment.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"random bytes", PackageTest::Incompressible(100000)},
        {"header and random bytes", kPackageHeader + PackageTest::Incompressible(100000)},
        {"header only", kPackageHeader},
        {"cut in the first local header", package.substr(0, 40)},
        {"cut in half", package.substr(0, package.size() / 2)},
        {"cut before the end record", package.substr(0, package.size() - 22)},
    };
    for (const auto& c : cases) {
        const std::string path = scope.Input(c.what);
        WriteFile(path, c.bytes);
        EXPECT_EQ(CodeOf([&] { DwfReader reader(Path(path), ""); }), DwfResult::FILE_OPEN_Error)
            << c.what;
    }
    const std::string pipe = scope.Input("pipe");
    // A named pipe without a writer: a plain blocking open would wait for one, and the test would
    // hang where it should get its error.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {scope.Input("missing.dwf"), scope.inputs(), pipe}) {
        EXPECT_EQ(CodeOf([&] { DwfReader reader(Path(path), ""); }), DwfResult::FILE_OPEN_Error)
            << path;
    }
    // Refused files must not leave a temporary directory or file behind either.
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

// The end record is found, but the first central record it points to is not one.
TEST(DwfReaderOpening, ADamagedDirectoryFailsAtOnce) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    std::string package = kPackageHeader + FileBytes(Fixture("sample.zip"));
    uint32_t directoryOffset = 0;
    // In a 22-byte end record the directory's offset is at byte 16, six bytes before the end of
    // the file. It counts from the archive's start, so the package header's length is added before
    // the record's first signature byte is overwritten.
    std::memcpy(&directoryOffset, package.data() + package.size() - 6, 4);
    package[sizeof kPackageHeader - 1 + directoryOffset] = 'X';
    const std::string path = scope.Input("damaged directory");
    WriteFile(path, package);
    // The constructor itself reports the damage, and with another code than a file that has no end
    // record.
    EXPECT_EQ(CodeOf([&] { DwfReader reader(Path(path), ""); }), DwfResult::Corrupt_File_Error);
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

TEST(DwfReaderHeader, GetVersionTellsWhatTheFirstTwelveBytesAre) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    // The version is the digits without the point, so "07.10" gives 710, and 0 where the header is
    // not recognised. "(DWF V6.00)" is a byte short, so the twelfth byte examined is already the
    // archive's first. A type is expected only with the DwfPackage code.
    const struct {
        std::string header;
        int32_t code;
        int32_t version;
        const char* type;
    } cases[] = {
        {"(DWF V06.00)", DwfReader::DwfPackage, 600, "ePlot"},
        {"(DWF V07.10)", DwfReader::DwfPackage, 710, "ePlot"},
        {"(DWF V05.50)", DwfReader::OlderPackage, 550, ""},
        {"(W2D V06.00)", DwfReader::GraphicsStream, 600, ""},
        {"(W2D V05.00)", DwfReader::Unrecognised, 0, ""},
        {"(DWF V6.00)", DwfReader::Unrecognised, 0, ""},
        {"(DWF V06,00)", DwfReader::Unrecognised, 0, ""},
        {"", DwfReader::BareZip, 0, ""},
    };
    // Index 0 below is expected to be manifest.xml, so the order of entries in the fixture
    // matters.
    const std::vector<ListedEntry> listing = Listing("sample.zip");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        DwfReader reader(Path(WithHeader(scope, c.header, "sample.zip")), "");
        // Asked twice, so that an answer the reader keeps from the first call is checked as well
        // as a fresh one.
        for (int asked = 0; asked < 2; ++asked) {
            // Neither starting value is a valid answer, so an output that GetVersion leaves unset
            // shows up, also where 0 and an empty type are expected.
            int32_t version = -1;
            String type("unset");
            EXPECT_EQ(reader.GetVersion(version, type), c.code);
            EXPECT_EQ(version, c.version);
            EXPECT_EQ(Narrow(type), c.type);
        }
        // The header is an answer for those who ask: the archive is read in any case.
        ExpectListed(ReadEntry(reader, "manifest.xml"), listing[0]);
    }
}

TEST(DwfReaderDirectory, ListsTheEntriesAsStored) {
    REQUIRE_FIXTURES();
    DwfReader reader(Path(Fixture("sample.zip")), "");
    const std::vector<ListedEntry> listing = Listing("sample.zip");
    ASSERT_EQ(reader.EntryCount(), listing.size());
    // Compared index by index, which checks the order of the directory as well as its contents.
    for (size_t i = 0; i < listing.size(); ++i) {
        EXPECT_EQ(Narrow(reader.EntryAt(i).name), listing[i].name);
        EXPECT_EQ(reader.EntryAt(i).uncompressedSize, listing[i].size) << listing[i].name;
        EXPECT_EQ(reader.EntryAt(i).crc, listing[i].crc) << listing[i].name;
    }
    EXPECT_EQ(Narrow(reader.GetTypeInfo()), "ePlot");
}

// ZIP64 records are read as the others: bare, behind a header that the ZIP64 end record's
// locator does not count (as when a header is put in front of an archive), and behind
// one that it counts (as when the archive is written after the header).
TEST(DwfReaderDirectory, Zip64RecordsAreReadWithOrWithoutAHeader) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    const std::string archive = FileBytes(Fixture("zip64.zip"));
    // Searched from the end because the locator stands after the entry data, where the same four
    // bytes could occur by chance.
    const size_t locator = archive.rfind("PK\x06\x07");
    ASSERT_NE(locator, std::string::npos);
    std::string counted = archive;
    uint64_t offset = 0;
    // The locator holds the offset of the ZIP64 end record in the eight bytes from its byte 8. It
    // is copied in and out with memcpy because that place need not be aligned.
    std::memcpy(&offset, counted.data() + locator + 8, 8);
    // Only this offset is raised by the 12 bytes. Those in the ZIP64 end record and in the central
    // records still count from the archive's start, so the reader cannot use one shift for both
    // kinds.
    offset += sizeof kPackageHeader - 1;
    std::memcpy(&counted[locator + 8], &offset, 8);
    const std::pair<const char*, std::string> files[] = {
        {"bare", archive},
        {"header not counted", std::string(kPackageHeader) + archive},
        {"header counted", std::string(kPackageHeader) + counted},
    };
    const std::vector<ListedEntry> listing = Listing("zip64.zip");
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::string path = scope.Input(what);
        WriteFile(path, bytes);
        DwfReader reader(Path(path), "");
        ASSERT_EQ(reader.EntryCount(), listing.size());
        for (size_t i = 0; i < listing.size(); ++i) {
            ExpectListed(ReadEntry(reader, listing[i].name), listing[i]);
        }
    }
}

// The first name that holds the marker anywhere gives the type: the name less its last
// nine characters, whatever follows the marker.
TEST(DwfReaderDirectory, TheFirstNameHoldingTheTypeMarkerGivesTheType) {
    REQUIRE_FIXTURES();
    DwfReader reader(Path(Fixture("typeinfo.zip")), "");
    EXPECT_EQ(Narrow(reader.GetTypeInfo()), "EMap.TYP");
    DwfReader none(Path(Fixture("hostile.zip")), "");
    // An archive with no such name answers with an empty type; it is not an error.
    EXPECT_EQ(Narrow(none.GetTypeInfo()), "");
}

TEST(DwfReaderDirectory, FindsEntriesWhateverTheLetterCaseAndSeparators) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    DwfReader reader(Path(WithHeader(scope, kPackageHeader, "sample.zip")), "");
    // Letter case, the kind of separator and a separator at the front make no difference, but the
    // whole path has to match: "a.xml" does not find "S\a.xml", and a folder such as "S" is no
    // entry.
    const struct {
        const char* asked;
        const char* stored;  // empty: not found
    } cases[] = {
        {"S\\a.xml", "S\\a.xml"},
        {"s\\A.XML", "S\\a.xml"},
        {"/S\\a.xml", "S\\a.xml"},
        {"\\S\\a.xml", "S\\a.xml"},
        {"S/a.xml", "S\\a.xml"},
        {"sec\\forward.txt", "sec/forward.txt"},
        {"SEC/Forward.TXT", "sec/forward.txt"},
        {"leading.txt", "/leading.txt"},
        {"\\leading.txt", "/leading.txt"},
        {"a.xml", ""},
        {"S", ""},
        {"manifest.xml.bak", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const bool present = c.stored[0] != 0;
        EXPECT_EQ(reader.HasFile(c.asked), present);
        DWFReader::EntryInfo info;
        EXPECT_EQ(reader.GetFileInfo(c.asked, info),
                  present ? DwfResult::Success : DwfResult::File_Not_In_DWF);
        if (present) {
            // The name comes back as it is stored, not as it was asked for.
            EXPECT_EQ(Narrow(info.name), c.stored);
        }
    }
}

TEST(DwfReaderDirectory, AReaderWithoutArchiveRefusesEntryOperations) {
    // An empty path makes a reader without an archive instead of a failing constructor. GetVersion
    // and GetFileInfo then answer through their return values, while the other three calls throw.
    DwfReader reader("", "");
    DWFReader::EntryInfo info;
    int32_t version = 0;
    String type;
    EXPECT_EQ(reader.GetVersion(version, type), DwfReader::Unrecognised);
    EXPECT_EQ(reader.GetFileInfo("manifest.xml", info), DwfResult::Toolkit_Usage_Error);
    EXPECT_EQ(CodeOf([&] { reader.HasFile("manifest.xml"); }), DwfResult::Toolkit_Usage_Error);
    EXPECT_EQ(CodeOf([&] { reader.OpenEntryStream("manifest.xml"); }),
              DwfResult::Toolkit_Usage_Error);
    EXPECT_EQ(CodeOf([&] { reader.ExtractEntry("manifest.xml"); }), DwfResult::Toolkit_Usage_Error);
}

TEST(DwfReaderDirectory, AnArchiveWithoutEntriesHasNone) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    DwfReader reader(Path(WithHeader(scope, kPackageHeader, "empty.zip")), "");
    EXPECT_EQ(reader.EntryCount(), 0u);
    EXPECT_FALSE(reader.HasFile("manifest.xml"));
    // The two calls differ for an entry that is not there: extraction returns an empty path, while
    // opening a stream throws.
    EXPECT_EQ(reader.ExtractEntry("manifest.xml"), "");
    EXPECT_EQ(CodeOf([&] { reader.OpenEntryStream("manifest.xml"); }), DwfResult::File_Not_In_DWF);
}

TEST(DwfReaderEntries, StreamsAndExtractedFilesHoldTheEntriesBytes) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    {
        // The reader lives in its own block because its destructor removes the extracted files,
        // and the check after the block looks for leftovers.
        DwfReader reader(Path(WithHeader(scope, kPackageHeader, "sample.zip")), "");
        for (const ListedEntry& listed : Listing("sample.zip")) {
            // The streams are read before the extraction, since an extracted entry is served from
            // its file and these reads would no longer reach the archive. The sizes run from
            // single bytes to 200000 at a time.
            for (size_t chunk : {size_t(1), size_t(1000), size_t(200000)}) {
                SCOPED_TRACE(chunk);
                ExpectListed(ReadEntry(reader, listed.name, chunk), listed);
            }
            const std::string path = Narrow(reader.ExtractEntry(String::FromUtf8(listed.name)));
            ExpectListed(FileBytes(path), listed);
            // The file keeps the entry's extension, whatever else happens to its name.
            EXPECT_EQ(std::filesystem::path(path).extension(),
                      std::filesystem::path(listed.name).extension());
        }
    }
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

TEST(DwfReaderEntries, DamagedEntriesFailWithAClearCode) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    // The detail names the entry and is compared for the extraction; for the stream only the code
    // is. The successful case is in the table to show that damaged neighbours do not affect it.
    const struct {
        const char* name;
        DwfResult::Enum code;
        const char* detail;  // of the extraction
    } cases[] = {
        {"good.txt", DwfResult::Success, ""},
        {"crc.txt", DwfResult::Corrupt_File_Error, "crc.txt: the CRC-32 does not match"},
        {"bomb.txt", DwfResult::Corrupt_File_Error,
         "bomb.txt: the data runs past the entry's declared size"},
        {"huge.txt", DwfResult::Corrupt_File_Error,
         "huge.txt: the data ends before the entry's declared size"},
        {"cut.bin", DwfResult::Corrupt_File_Error,
         "cut.bin: the compressed data ends inside its stream"},
        {"beyond.txt", DwfResult::Corrupt_File_Error,
         "beyond.txt: the entry's data runs past the end of the file"},
        {"method.txt", DwfResult::Unsupported_File_Type_Error, "method.txt: compression method 12"},
    };
    {
        DwfReader reader(Path(WithHeader(scope, kPackageHeader, "damaged.zip")), "");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            DWFReader::EntryInfo info;
            // Damage to an entry's data does not keep the entry out of the directory, so its
            // information can still be had.
            ASSERT_EQ(reader.GetFileInfo(c.name, info), DwfResult::Success);
            size_t delivered = 0;
            EXPECT_EQ(StreamFailure(reader, c.name, delivered), c.code);
            // However much the compressed data would expand to, a stream hands out no more than
            // the declared size.
            EXPECT_LE(delivered, info.uncompressedSize);
            const DWF::DwfError extraction = FailureOf([&] { reader.ExtractEntry(c.name); });
            EXPECT_EQ(extraction.Code(), c.code);
            EXPECT_EQ(extraction.Detail(), c.detail);
        }
        // Only the good entry's file is left; the failed extractions took theirs away.
        EXPECT_EQ(RegularFilesUnder(Narrow(reader.TemporaryDirectory())), 1u);
    }
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

TEST(DwfReaderEntries, AFailedStreamReadStopsHeaderQuestionsButNotOtherEntries) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    DwfReader reader(Path(WithHeader(scope, kPackageHeader, "damaged.zip")), "");
    EXPECT_EQ(reader.GetState(), DwfReader::Ready);
    size_t delivered = 0;
    EXPECT_EQ(StreamFailure(reader, "crc.txt", delivered), DwfResult::Corrupt_File_Error);
    // The failure stays with the reader after the stream is released. From here on GetVersion and
    // GetTypeInfo throw, while streams and extractions of other entries go on working.
    EXPECT_EQ(reader.GetState(), DwfReader::EntryReadFailed);
    int32_t version = 0;
    String type;
    EXPECT_EQ(CodeOf([&] { reader.GetVersion(version, type); }), DwfResult::Stream_In_Progress);
    EXPECT_EQ(CodeOf([&] { reader.GetTypeInfo(); }), DwfResult::Stream_In_Progress);
    ExpectListed(ReadEntry(reader, "good.txt"), Listing("damaged.zip")[0]);
    // An empty path is how ExtractEntry says that it found no entry, so this checks that there is
    // a file.
    EXPECT_FALSE(reader.ExtractEntry("good.txt").IsEmpty());
}

TEST(DwfReaderTemporaryFiles, EntryNamesCannotLeadOutOfTheReadersDirectory) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    // In archive order: a second file for one path gets a number, and so does a folder
    // whose name a file already has.
    const struct {
        const char* name;
        const char* path;  // under the reader's directory
    } cases[] = {
        {"..\\..\\parent.txt", "parent.txt"},
        {"../../../up.txt", "up.txt"},
        {"/root/rooted.txt", "root/rooted.txt"},
        {"\\root\\back.txt", "root/back.txt"},
        {"C:\\drive.txt", "drive.txt"},
        {"C:relative.txt", "relative.txt"},
        {"d:/lower/drive.txt", "lower/drive.txt"},
        {"\\\\server\\share\\unc.txt", "share/unc.txt"},
        {"//server/share/unc2.txt", "share/unc2.txt"},
        {"a/./b/../c.txt", "a/b/c.txt"},
        {"pics/a.png", "pics/a.png"},
        {"../pics/a.png", "pics/a0.png"},
        {"clash", "clash"},
        {"clash/inner.txt", "clash0/inner.txt"},
        {"..", "entry"},
        {"dots/...", "dots/..."},
        {"no_extension", "no_extension"},
    };
    // Ties the table to the fixture, so an entry added to the archive without an expected path
    // here makes the test fail.
    ASSERT_EQ(Listing("hostile.zip").size(), std::size(cases));
    {
        DwfReader reader(Path(Fixture("hostile.zip")), "");
        // The order decides the numbers: pics/a.png is taken when "../pics/a.png" arrives, which
        // therefore becomes a0.png, and the file "clash" forces the folder clash0.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const String path = reader.ExtractEntry(c.name);
            EXPECT_EQ(Narrow(path), Narrow(reader.TemporaryDirectory()) + "/" + c.path);
            // The fixture's entries contain their own names, so a file that holds another entry's
            // bytes would be noticed.
            EXPECT_EQ(FileBytes(Narrow(path)), std::string("content of ") + c.name);
        }
        const std::string directory = Narrow(reader.TemporaryDirectory());
        // The reader's directory lies directly in the temporary directory, so the paths checked
        // above cannot be inside some other folder.
        EXPECT_EQ(std::filesystem::path(directory).parent_path(),
                  std::filesystem::path(scope.temporary()));
        EXPECT_EQ(std::filesystem::path(directory).filename().string().substr(0, 3), "dwf");
    }
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

// Files of one name are numbered on from the last number given, so each costs one name
// tried; a numbered name that is taken already is passed over.
TEST(DwfReaderTemporaryFiles, NamesThatCollideCostOneTryEach) {
    ScopedDirectories scope;
    DWFReader::TemporaryFiles files;
    // Takes a numbered name in advance, so that the numbering in the loop runs into it.
    const std::string taken = Narrow(files.MakeFile("S\\same1.txt"));
    EXPECT_EQ(std::filesystem::path(taken).filename(), "same1.txt");
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        const std::string path = Narrow(files.MakeFile("S\\same.txt"));
        // The first file gets the plain name and the second the number 0. The third would be
        // same1.txt, which is taken, so it becomes same2.txt, and from there the number equals i.
        const std::string expected =
            i == 0 ? "same.txt" : "same" + std::to_string(i < 2 ? i - 1 : i) + ".txt";
        ASSERT_EQ(std::filesystem::path(path).filename(), expected) << i;
    }
    // One try for the name taken in advance, one for each file of the loop and one more for
    // same1.txt, which was passed over: 5002. Starting the search again from 0 for each file would
    // take millions.
    EXPECT_EQ(files.NamesTried(), 1u + count + 1u);
    files.RemoveAll();
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

TEST(DwfReaderTemporaryFiles, AnEntryIsExtractedOnceAndEachReaderHasItsOwnFile) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    const std::string package = WithHeader(scope, kPackageHeader, "sample.zip");
    const ListedEntry listed = Listing("sample.zip")[1];  // S\a.xml
    // Held by pointer so that this reader can be destroyed while the second one lives on.
    auto first = std::make_unique<DwfReader>(Path(package), "");
    const std::string path = Narrow(first->ExtractEntry("S\\a.xml"));
    // The changed contents mark the file: a second extraction would bring back the entry's bytes,
    // and a stream read from the archive would not return this text.
    WriteFile(path, "changed");
    // Asked with another case and separator, it is still the same entry, so the same path comes
    // back and the file is left as it is.
    EXPECT_EQ(Narrow(first->ExtractEntry("s/A.XML")), path);
    EXPECT_EQ(FileBytes(path), "changed");
    EXPECT_EQ(ReadEntry(*first, "S\\a.xml"), "changed");  // served from its file

    DwfReader second(Path(package), "");
    const std::string other = Narrow(second.ExtractEntry("S\\a.xml"));
    EXPECT_NE(other, path);
    EXPECT_EQ(std::filesystem::path(other).extension(), ".xml");
    // The second reader takes the entry from the package and not from the first reader's changed
    // file.
    ExpectListed(FileBytes(other), listed);

    // Destroying one reader removes its own file and leaves the other's in place.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(DwfReaderTemporaryFiles, ExtractionNeedsATemporaryDirectory) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    DwfReader reader(Path(Fixture("sample.zip")), "");
    // Set after the reader is built, so the temporary directory has to be looked up when something
    // is extracted and not by the constructor.
    setenv("TMPDIR", scope.Input("missing").c_str(), 1);
    EXPECT_EQ(CodeOf([&] { reader.ExtractEntry("S\\a.xml"); }), DwfResult::Temp_Path_Error);
    String path;
    // A failed extraction must not leave a path on record that leads to no file.
    EXPECT_FALSE(reader.GetExtractedPath("S\\a.xml", path));
}

TEST(DwfReaderTemporaryFiles, WhatCannotBeDeletedIsReportedOnTheDiagnosticChannel) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    for (bool diagnostics : {false, true}) {
        SCOPED_TRACE(diagnostics);
        auto reader = std::make_unique<DwfReader>(Path(Fixture("sample.zip")), "");
        const std::string path = Narrow(reader->ExtractEntry("S\\a.xml"));
        const std::string directory = Narrow(reader->TemporaryDirectory());
        // The backslash in the entry's name has become a folder, so the extracted file is S/a.xml
        // under the reader's directory.
        const std::string folder = directory + "/S";
        // A file that the reader did not make keeps the folder from being empty. The folder cannot
        // be removed then, and neither can the directory around it.
        WriteFile(folder + "/stranger.txt", "not the reader's");
        const std::string written = DiagnosticsOf(diagnostics, [&] { reader.reset(); });
        // The reader's own file goes in either case; what remains is the stranger and the two
        // folders above it, reported from the inside out. With diagnostics off the destructor
        // stays silent.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(written, diagnostics ? "Unable to delete file \"" + folder + "\"\n" +
                                             "Unable to delete file \"" + directory + "\"\n"
                                       : "");
    }
}

namespace {

std::string EntryBytes(const std::string& archive, const std::string& name) {
    // A fresh reader has extracted nothing, so the bytes come from the archive.
    DwfReader reader(Path(Fixture(archive)), "");
    return ReadEntry(reader, name);
}

// The entry's code, as an extraction meets it.
DwfResult::Enum ExtractionCode(const std::string& archive, const std::string& name) {
    DwfReader reader(Path(Fixture(archive)), "");
    // The path returned is ignored, so an entry that does not exist would count as a success here;
    // the callers use names that are in the fixtures.
    return CodeOf([&] { reader.ExtractEntry(String::FromUtf8(name)); });
}

}  // namespace

// ReadDocument gives the events and the result that parsing the entry's bytes gives,
// on the calling thread and with read-ahead alike.
TEST(DwfReaderDocuments, ReadDocumentParsesTheEntryAsItsBytesParse) {
    REQUIRE_FIXTURES();
    const std::pair<const char*, const char*> entries[] = {
        {"documents.zip", "doc.xml"},   {"documents.zip", "stored.xml"},
        {"documents.zip", "small.xml"}, {"documents.zip", "malformed.xml"},
        {"sample.zip", "manifest.xml"}, {"sample.zip", "S\\a.xml"},
        {"sample.zip", "empty.txt"},    {"damaged.zip", "good.txt"},
    };
    for (const auto& [archive, name] : entries) {
        EventLog expected;
        const DwfResult::Enum expectedResult = ParseWhole(EntryBytes(archive, name), expected);
        for (const char* threads : ThreadSettings()) {
            SCOPED_TRACE(std::string(name) + " threads " + (threads ? threads : "unset"));
            // Made before the reader and destroyed after it, so the setting holds for the reader's
            // whole life.
            const ScopedThreads setting(threads);
            DwfReader reader(Path(Fixture(archive)), "");
            EventLog log;
            EXPECT_EQ(reader.ReadDocument(String::FromUtf8(name), log), expectedResult);
            EXPECT_EQ(log.events, expected.events);
            // Malformed XML is a fault of the document and not of the entry, so the reader stays
            // Ready whatever the parse returned.
            EXPECT_EQ(reader.GetState(), DwfReader::Ready);
        }
    }
    EventLog big;
    ASSERT_EQ(ParseWhole(EntryBytes("documents.zip", "doc.xml"), big), DwfResult::Success);
    // Guards the fixture: with a much shorter doc.xml the comparison above would say little about
    // reading ahead.
    EXPECT_EQ(big.elements, 50001u);
}

// A damaged entry answers its own code, as an extraction does: also when the document is
// malformed long before the damage (the rest of the entry is still read), and when the
// events went well until the damage at the entry's end showed.
TEST(DwfReaderDocuments, ADamagedEntryAnswersItsOwnCodeRatherThanTheParses) {
    REQUIRE_FIXTURES();
    const std::pair<const char*, const char*> entries[] = {
        {"documents.zip", "malformed-crc.xml"},
        {"documents.zip", "late-crc.xml"},
        {"documents.zip", "cut.xml"},
        {"damaged.zip", "crc.txt"},
        {"damaged.zip", "bomb.txt"},
        {"damaged.zip", "huge.txt"},
        {"damaged.zip", "cut.bin"},
    };
    for (const auto& [archive, name] : entries) {
        const DwfResult::Enum code = ExtractionCode(archive, name);
        // An entry that extracts without error would make the comparisons below meaningless.
        ASSERT_NE(code, DwfResult::Success) << name;
        std::string firstEvents;
        for (const char* threads : ThreadSettings()) {
            SCOPED_TRACE(std::string(name) + " threads " + (threads ? threads : "unset"));
            const ScopedThreads setting(threads);
            DwfReader reader(Path(Fixture(archive)), "");
            EventLog log;
            EXPECT_EQ(reader.ReadDocument(String::FromUtf8(name), log), code);
            EXPECT_EQ(reader.GetState(), DwfReader::EntryReadFailed);
            // The events without a setting are the ones the others are measured by, so
            // ThreadSettings has to give the null setting first; otherwise the comparison would be
            // with an empty string.
            if (threads == nullptr) firstEvents = log.events;
            EXPECT_EQ(log.events, firstEvents);
            if (std::string(name) == "late-crc.xml") {
                // The damage shows only at the end, after more than 40000 elements have reached
                // the callback. A caller must therefore discard what it built from the events when
                // ReadDocument reports a failure.
                EXPECT_GT(log.elements, 40000u);
            }
        }
    }
}

TEST(DwfReaderDocuments, ReadDocumentRefusesWhatCannotBeReadAtAll) {
    REQUIRE_FIXTURES();
    // These failures are thrown, unlike a malformed document or data that turns out damaged while
    // it is read, which ReadDocument returns as its result.
    DwfReader reader(Path(Fixture("damaged.zip")), "");
    EventLog log;
    EXPECT_EQ(CodeOf([&] { reader.ReadDocument("missing.xml", log); }), DwfResult::File_Not_In_DWF);
    EXPECT_EQ(CodeOf([&] { reader.ReadDocument("method.txt", log); }),
              DwfResult::Unsupported_File_Type_Error);
    EXPECT_EQ(CodeOf([&] { reader.ReadDocument("beyond.txt", log); }),
              DwfResult::Corrupt_File_Error);
    // The refusals come before the first event, so the callback has nothing to undo.
    EXPECT_TRUE(log.events.empty());
    DwfReader none(String(), "");
    EXPECT_EQ(CodeOf([&] { none.ReadDocument("doc.xml", log); }), DwfResult::Toolkit_Usage_Error);
}

TEST(DwfReaderDocuments, ADocumentLongerThanTheLimitIsRefused) {
    REQUIRE_FIXTURES();
    const uint64_t size = EntryBytes("documents.zip", "doc.xml").size();
    for (const char* threads : ThreadSettings()) {
        SCOPED_TRACE(threads ? threads : "unset");
        const ScopedThreads setting(threads);
        DwfReader reader(Path(Fixture("documents.zip")), "");
        // The limit itself is allowed: a document of exactly that many bytes is read, and with a
        // limit one byte lower it is refused.
        for (const uint64_t limit : {size, size - 1, uint64_t(1000)}) {
            // Set while the reader already exists, so the limit has to be looked up for each
            // document and not once by the constructor.
            const ScopedSetting maximum("PLINTARY_MAX_XML_SIZE", std::to_string(limit).c_str());
            EventLog log;
            const DWF::DwfError read = reader.ReadDocument("doc.xml", log);
            if (limit == size) {
                EXPECT_EQ(read, DwfResult::Success);
            } else {
                EXPECT_EQ(read.Code(), DwfResult::Invalid_XML_Content_Error);
                EXPECT_EQ(read.Detail(), "doc.xml: the document is longer than the limit of " +
                                             std::to_string(limit) +
                                             " bytes (PLINTARY_MAX_XML_SIZE)");
            }
        }
        // Going over the limit does not count as a failed entry read, so the reader remains usable
        // for header questions.
        EXPECT_EQ(reader.GetState(), DwfReader::Ready);
    }
}

// Once extracted, the entry is read from its file.
TEST(DwfReaderDocuments, AnExtractedEntryIsReadFromItsFile) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    DwfReader reader(Path(Fixture("documents.zip")), "");
    const std::string path = Narrow(reader.ExtractEntry("small.xml"));
    // Unlike the entry in the archive, so the events show which of the two was read.
    WriteFile(path, "<replaced a='1'/>");
    EventLog log;
    EXPECT_EQ(reader.ReadDocument("small.xml", log), DwfResult::Success);
    EXPECT_EQ(log.events, "<replaced@0 a=1\n</replaced \n");
    // The limit holds for an extracted file too: the replacement has 17 bytes and the limit is 5.
    const ScopedSetting maximum("PLINTARY_MAX_XML_SIZE", "5");
    EventLog limited;
    EXPECT_EQ(reader.ReadDocument("small.xml", limited), DwfResult::Invalid_XML_Content_Error);
}

// Whatever the callback throws leaves no worker behind: the exception comes out of
// ReadDocument, and the reader reads on.
TEST(DwfReaderDocuments, AnExceptionFromTheCallbackStopsTheReadAhead) {
    REQUIRE_FIXTURES();
    // Throws at the 1000th start tag of a document with 50001 elements, so most of it is still
    // unread at that moment.
    struct Impatient : EventLog {
        bool StartElement(DWFUtil::XmlParser::Node& node) override {
            if (++started == 1000) throw std::runtime_error("enough");
            return EventLog::StartElement(node);
        }
        size_t started = 0;
    };
    for (const char* threads : ThreadSettings()) {
        SCOPED_TRACE(threads ? threads : "unset");
        const ScopedThreads setting(threads);
        DwfReader reader(Path(Fixture("documents.zip")), "");
        Impatient impatient;
        // The exception has to arrive with its own type and not as one of the reader's error
        // codes.
        EXPECT_THROW(reader.ReadDocument("doc.xml", impatient), std::runtime_error);
        EventLog log;
        // A complete read by the same reader shows that nothing of the abandoned one is left in
        // its way.
        EXPECT_EQ(reader.ReadDocument("doc.xml", log), DwfResult::Success);
    }
}

// The package file is opened once and read through that handle: a reader keeps reading
// the package it opened, its header, directory, documents and entries, when another
// package is renamed over its path (as every tool replaces a package) or the path is
// deleted. A stream handed out before keeps its entry after the reader is gone, too.
TEST(DwfReaderOpenFile, KeepsReadingThePackageItOpenedWhateverHappensToThePath) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    const std::vector<ListedEntry> listing = Listing("sample.zip");
    EventLog manifestEvents;
    ASSERT_EQ(ParseWhole(EntryBytes("sample.zip", "manifest.xml"), manifestEvents),
              DwfResult::Success);
    const std::string other = WithHeader(scope, kPackageHeader, "documents.zip");
    // Makes plain strings of the problems, so that two checks can be compared with one another.
    const auto Messages = [](const std::vector<DWFReader::ArchiveProblem>& problems) {
        std::vector<std::string> messages;
        for (const DWFReader::ArchiveProblem& problem : problems)
            messages.push_back(problem.entry + ": " + problem.message);
        return messages;
    };
    // Taken from an undisturbed package and not assumed to be empty, so whatever CheckArchive has
    // to say about the sample does not matter here.
    const std::vector<std::string> expectedProblems = Messages(
        DwfReader(Path(WithHeader(scope, kPackageHeader, "sample.zip")), "").CheckArchive());
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "another package renamed over the path" : "the path deleted");
        const std::string path = scope.Input("package.dwf");
        WriteFile(path, kPackageHeader + FileBytes(Fixture("sample.zip")));
        auto reader = std::make_unique<DwfReader>(Path(path), "");
        // Opened before the path changes and read after the reader is gone, so the stream must
        // keep what it needs alive by itself.
        IStream* early = reader->OpenEntryStream(String::FromUtf8(listing[1].name));
        const std::string replacement = scope.Input("replacement.dwf");
        // A copy for each round, because the rename uses up the file it moves.
        std::filesystem::copy_file(other, replacement);
        if (replaced) std::filesystem::rename(replacement, path);
        else std::filesystem::remove(path);

        int32_t version = 0;
        String type;
        EXPECT_EQ(reader->GetVersion(version, type), DwfReader::DwfPackage);
        EXPECT_EQ(version, 600);
        ASSERT_EQ(reader->EntryCount(), listing.size());
        EXPECT_EQ(Messages(reader->CheckArchive()), expectedProblems);
        EventLog events;
        EXPECT_EQ(reader->ReadDocument("manifest.xml", events), DwfResult::Success);
        EXPECT_EQ(events.events, manifestEvents.events);
        for (size_t i = 0; i < listing.size(); ++i) {
            EXPECT_EQ(reader->TestEntry(i), DwfResult::Success) << listing[i].name;
            // The stream is read before the entry is extracted; afterwards it would come from the
            // temporary file and prove nothing about the open package.
            ExpectListed(ReadEntry(*reader, listing[i].name), listing[i]);
            ExpectListed(FileBytes(Narrow(reader->ExtractEntry(String::FromUtf8(listing[i].name)))),
                         listing[i]);
        }
        reader.reset();
        std::string bytes;
        EXPECT_EQ(ReadStream(early, 1000, bytes), S_OK);
        early->Release();
        ExpectListed(bytes, listing[1]);
        // After a rename this path no longer exists, and after a deletion the other one does not.
        // Removing a path that is not there is no error for std::filesystem, so one cleanup serves
        // both rounds.
        std::filesystem::remove(replacement);
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

// The end record's count is 16 bits and wraps past 65535 entries, and a writer can get it
// wrong: every record of the directory's extent is read all the same, and the disagreement
// is reported, as are bytes of the extent that are no record.
TEST(DwfReaderDirectory, RecordsPastTheEndRecordsCountAreReadAndReported) {
    REQUIRE_FIXTURES();
    ScopedDirectories scope;
    const std::vector<ListedEntry> listing = Listing("sample.zip");
    const std::string archive = FileBytes(Fixture("sample.zip"));
    const size_t end = archive.size() - 22;  // sample.zip has no comment
    const auto withCount = [&](uint16_t count) {
        std::string bytes = archive;
        // The end record holds the count twice, at byte 8 for this disk and at byte 10 in total.
        // Both are 16 bits with the low byte first, and both are changed so that they agree with
        // one another.
        for (const size_t field : {end + 8, end + 10}) {
            bytes[field] = static_cast<char>(count & 0xFF);
            bytes[field + 1] = static_cast<char>(count >> 8);
        }
        return bytes;
    };
    // Bytes that are no record, inside the extent: the directory's size grows by them.
    const auto withJunk = [&](const std::string& junk) {
        std::string bytes = archive.substr(0, end) + junk + archive.substr(end);
        uint32_t size = 0;
        // The end record has moved back by the junk, and the directory's size is at its byte 12.
        // With "JUNK!" the size grows by 5; the directory's offset stays right, as the junk comes
        // after the records.
        std::memcpy(&size, &bytes[end + junk.size() + 12], 4);
        size += static_cast<uint32_t>(junk.size());
        std::memcpy(&bytes[end + junk.size() + 12], &size, 4);
        return bytes;
    };
    const auto counted = static_cast<uint16_t>(listing.size() - 2);
    const std::string countProblem = "the end of the directory counts " + std::to_string(counted) +
                                     " entries, but the directory holds " +
                                     std::to_string(listing.size()) +
                                     " records; readers that go by the count miss the others";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> problems;
    } cases[] = {
        {"count two short", withCount(counted), {countProblem}},
        {"count zero",
         withCount(0),
         {"the end of the directory counts 0 entries, but the directory holds " +
          std::to_string(listing.size()) +
          " records; readers that go by the count miss the others"}},
        {"junk after the records",
         withJunk("JUNK!"),
         {"5 bytes at the end of the directory are no record of it"}},
        {"a record's signature alone",
         withJunk("PK\x01\x02"),
         {"4 bytes at the end of the directory are no record of it"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scope.Input(c.what);
        WriteFile(path, kPackageHeader + c.bytes);
        DwfReader reader(Path(path), "");
        // Whatever the count says and whatever follows the records, the directory's own records
        // decide how many entries there are.
        ASSERT_EQ(reader.EntryCount(), listing.size());
        for (size_t i = 0; i < listing.size(); ++i) {
            EXPECT_EQ(Narrow(reader.EntryAt(i).name), listing[i].name);
            ExpectListed(ReadEntry(reader, listing[i].name), listing[i]);
        }
        std::vector<std::string> problems;  // of the archive as a whole
        for (const DWFReader::ArchiveProblem& problem : reader.CheckArchive()) {
            // Problems that name an entry concern that entry alone and are left out; these cases
            // are about the directory.
            if (!problem.entry.empty()) continue;
            EXPECT_FALSE(problem.warning);
            problems.push_back(problem.message);
        }
        EXPECT_EQ(problems, c.problems);
    }
    // A directory that holds fewer records than the count is damaged.
    const std::string path = scope.Input("count too high");
    // The opposite of the short count: a count one too high means that a record is lacking, so the
    // constructor refuses the file where the cases above are read and reported.
    WriteFile(path, kPackageHeader + withCount(static_cast<uint16_t>(listing.size() + 1)));
    EXPECT_EQ(CodeOf([&] { DwfReader reader(Path(path), ""); }), DwfResult::Corrupt_File_Error);
}
