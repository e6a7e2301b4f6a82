// What DwfWriter writes, the reader reads back byte for byte: as streams and as extracted
// files, plain and enciphered.
#include "package/dwf_reader.h"
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"

#include "package_test_support.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ReaderTest;
using DWF::DwfResult;
using DWFReader::DwfReader;
using DWFUtil::String;

namespace {

// Built once, on first use, and handed out by reference, so a test may hold on to one entry's
// bytes for its whole run. Tests pick entries by position: [0] is sec\text.xml and [1] is
// sec\noise.bin, so a new entry belongs at the end.
const std::vector<std::pair<std::string, std::string>>& Resources() {
    // The last name is split into two literals because a hex escape takes in every hex digit after
    // it: written as one, \x9C would run on into the b and e of "bersicht".
    static const std::vector<std::pair<std::string, std::string>> resources = {
        {"sec\\text.xml", PackageTest::Compressible(120000)},
        {"sec\\noise.bin", PackageTest::Incompressible(300000)},  // several input buffers
        {"sec\\empty.bin", ""},
        {"sec\\\xC3\x9C"
         "bersicht.txt",
         "\xC3\xBC"},
    };
    return resources;
}

// Writes the resources and the manifest into a package at the path.
void WritePackage(const std::string& path, const std::string& password,
                  PackageTest::FakeSectionManager& manager) {
    // The 600 is what GetVersion is expected to give back. An empty password leaves the package
    // plain.
    DWFWriter::DwfWriter writer(String::FromUtf8(path), manager, String::FromUtf8(password), 600);
    DWFWriter::SectionDescriptor section(&writer, "tavro", "", "http://www.tavro.example", "Tavro",
                                         "sec");
    for (const auto& [name, bytes] : Resources()) {
        ASSERT_TRUE(writer.BeginResource(section, String::FromUtf8(name), "role", "x/y"));
        ASSERT_TRUE(writer.WriteBytes(bytes.data(), bytes.size()));
        ASSERT_TRUE(writer.EndResource());
    }
    ASSERT_TRUE(writer.Close());
}

// Opening succeeds even when the password is missing or wrong; the failure shows only in the
// reads. So the status goes back to the caller together with whatever bytes came out, and the
// caller judges both.
std::string ReadEntry(DwfReader& reader, const std::string& name, HRESULT& status) {
    IStream* stream = reader.OpenEntryStream(String::FromUtf8(name));
    std::string bytes;
    status = ReadStream(stream, 4096, bytes);
    stream->Release();
    return bytes;
}

// Makes a single Read and cuts the buffer down to the count delivered, so a short read gives a
// shorter string instead of trailing zeros.
std::string ReadSome(IStream* stream, ULONG count) {
    std::string bytes(count, '\0');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), count, &read), S_OK);
    bytes.resize(read);
    return bytes;
}

}  // namespace

TEST(DwfReaderRoundTrip, EntriesWrittenByDwfWriterReadBackByteForByte) {
    for (const std::string password : {"", "Geheim-\xC3\xA4"}) {
        SCOPED_TRACE(password);
        ScopedDirectories scope;
        const std::string package = scope.Input("round_trip.dwf");
        PackageTest::FakeSectionManager manager;
        WritePackage(package, password, manager);
        {
            // The reader has a block of its own because its extracted files go when it is
            // destroyed; the check for an empty temporary directory has to come after that.
            DwfReader reader(String::FromUtf8(package), String::FromUtf8(password));
            int32_t version = 0;
            String type("unset");
            EXPECT_EQ(reader.GetVersion(version, type), DwfReader::DwfPackage);
            EXPECT_EQ(version, 600);
            EXPECT_TRUE(type.IsEmpty());
            // A copy, since the manifest is added to it and Resources() is shared by all tests.
            auto entries = Resources();
            entries.emplace_back(DwfReader::kManifestEntry, manager.manifestText);
            for (const auto& [name, bytes] : entries) {
                SCOPED_TRACE(name);
                // Starts as a failure, so S_OK below can only come from the read.
                HRESULT status = E_FAIL;
                EXPECT_EQ(ReadEntry(reader, name, status), bytes);
                EXPECT_EQ(status, S_OK);
                // Extraction comes after the stream read: once an entry is extracted, its streams
                // are served from the extracted file and would no longer test the archive.
                const String path = reader.ExtractEntry(String::FromUtf8(name));
                EXPECT_EQ(FileBytes(std::string(path.NarrowView())), bytes);
            }
        }
        EXPECT_TRUE(scope.TemporaryIsEmpty());
    }
}

TEST(DwfReaderRoundTrip, StreamsOverOneEntryReadIndependently) {
    ScopedDirectories scope;
    const std::string package = scope.Input("shared.dwf");
    PackageTest::FakeSectionManager manager;
    WritePackage(package, "", manager);
    const std::string& expected = Resources()[1].second;
    DwfReader reader(String::FromUtf8(package), "");
    IStream* first = reader.OpenEntryStream("sec\\noise.bin");
    // Another spelling of the same entry: letter case and separators do not count in the lookup.
    IStream* second = reader.OpenEntryStream("SEC/NOISE.BIN");
    // The reads take turns, so each stream must keep its own position. The first takes 70000 and
    // 1000 bytes and leaves 229000 of the 300000; the second takes 1000 and 250000 and leaves
    // 49000.
    std::string a = ReadSome(first, 70000);
    std::string b = ReadSome(second, 1000);
    a += ReadSome(first, 1000);
    b += ReadSome(second, 250000);
    std::string rest;
    EXPECT_EQ(ReadStream(first, 65536, rest), S_OK);
    a += rest;
    EXPECT_EQ(ReadStream(second, 65536, rest), S_OK);
    b += rest;
    first->Release();
    second->Release();
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
}

TEST(DwfReaderRoundTrip, StreamsStayReadableAfterTheReaderIsGone) {
    ScopedDirectories scope;
    const std::string package = scope.Input("outlived.dwf");
    PackageTest::FakeSectionManager manager;
    WritePackage(package, "", manager);
    IStream* stream = nullptr;
    {
        // The reader is destroyed before the first byte is read, so the stream itself has to keep
        // alive whatever it reads from.
        DwfReader reader(String::FromUtf8(package), "");
        stream = reader.OpenEntryStream("sec\\text.xml");
    }
    std::string bytes;
    EXPECT_EQ(ReadStream(stream, 4096, bytes), S_OK);
    stream->Release();
    EXPECT_EQ(bytes, Resources()[0].second);
}

TEST(DwfReaderPasswords, AnEncipheredEntryWithoutPasswordFailsBeforeAnyByte) {
    ScopedDirectories scope;
    const std::string package = scope.Input("enciphered.dwf");
    PackageTest::FakeSectionManager manager;
    WritePackage(package, "Geheim", manager);
    for (bool diagnostics : {false, true}) {
        SCOPED_TRACE(diagnostics);
        DwfReader reader(String::FromUtf8(package), "");
        std::string read;
        HRESULT status = S_OK;
        const std::string written = DiagnosticsOf(diagnostics, [&] {
            // Two attempts, one by stream and one by extraction, and each reports the bad password
            // once; hence the two equal lines expected below when diagnostics are on, and none
            // when they are off.
            read = ReadEntry(reader, "sec\\text.xml", status);
            EXPECT_EQ(CodeOf([&] { reader.ExtractEntry("sec\\text.xml"); }),
                      DwfResult::Bad_Password_Error);
        });
        EXPECT_EQ(status, DwfResult::ComCode(DwfResult::Bad_Password_Error));
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(written, diagnostics ? "Bad password\nBad password\n" : "");
        EXPECT_EQ(reader.GetState(), DwfReader::PasswordFailed);
    }
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

// The check byte of the encryption header stops all but one wrong password in 256 with
// Bad_Password_Error; the rest fail on the data. Either way the entry never comes out.
TEST(DwfReaderPasswords, AWrongPasswordNeverYieldsTheEntry) {
    ScopedDirectories scope;
    const std::string package = scope.Input("enciphered.dwf");
    PackageTest::FakeSectionManager manager;
    WritePackage(package, "Geheim", manager);
    // Near misses: another letter case, a trailing blank, a first letter alone.
    for (const char* password : {"geheim", "Geheim ", "G"}) {
        SCOPED_TRACE(password);
        DwfReader reader(String::FromUtf8(package), password);
        HRESULT status = S_OK;
        // Compared with the whole entry and not with an empty string, since a password that gets
        // past the check byte may let some bytes out before the data fails.
        EXPECT_NE(ReadEntry(reader, "sec\\text.xml", status), Resources()[0].second);
        EXPECT_TRUE(FAILED(status));
        EXPECT_NE(CodeOf([&] { reader.ExtractEntry("sec\\text.xml"); }), DwfResult::Success);
    }
    EXPECT_TRUE(scope.TemporaryIsEmpty());
}

TEST(DwfReaderRoundTrip, ReadDocumentDeciphersAsTheStreamsDo) {
    ScopedDirectories scope;
    const std::string package = scope.Input("enciphered.dwf");
    PackageTest::FakeSectionManager manager;
    WritePackage(package, "Geheim", manager);
    EventLog expected;
    // The expected events come from parsing the manifest text as the writer's side kept it,
    // without any package. The element count guards against two empty logs passing as equal.
    ASSERT_EQ(ParseWhole(manager.manifestText, expected), DwfResult::Success);
    ASSERT_GT(expected.elements, 0u);
    for (const char* threads : ThreadSettings()) {
        SCOPED_TRACE(threads ? threads : "unset");
        // Set before the reader is built and kept until the pass ends, so it holds whenever the
        // reader looks at it.
        const ScopedThreads setting(threads);
        DwfReader reader(String::FromUtf8(package), "Geheim");
        EventLog log;
        EXPECT_EQ(reader.ReadDocument(DwfReader::kManifestEntry, log), DwfResult::Success);
        EXPECT_EQ(log.events, expected.events);

        // Without the password ReadDocument returns the code and does not throw, and the callback
        // sees no event.
        DwfReader withoutPassword(String::FromUtf8(package), "");
        EventLog nothing;
        EXPECT_EQ(withoutPassword.ReadDocument(DwfReader::kManifestEntry, nothing),
                  DwfResult::Bad_Password_Error);
        EXPECT_TRUE(nothing.events.empty());
        EXPECT_EQ(withoutPassword.GetState(), DwfReader::PasswordFailed);
    }
}
