/*
 * Checks a file stream driven through its COM interface, and the text and origin of object
 * identifiers. The stream tests open a path, check result codes, byte counts and positions, then
 * release the stream and remove the file they made. The identifier tests format a fixed GUID,
 * match fresh ones against a pattern, and hand GuidFromSystem generators with a chosen status to
 * steer it.
 */
#include "util/file_istream.h"
#include "util/object_id.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <unistd.h>

using DWFUtil::FileIStream;
using DWFUtil::String;

namespace {
std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps test processes that run at once apart; the name keeps the tests of one
    // process apart.
    return std::string(dir ? dir : "/tmp") + "/plintary_io_" + std::to_string(getpid()) + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT_NE leaves only this function; the calling test goes on to its own checks.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
}  // namespace

TEST(FileIStream, MissingFileFailsTransfersButReleases) {
    FileIStream* s =
        FileIStream::Create(String("/nonexistent/dir/file"), FileIStream::ReadExisting);
    // A failed open still yields an object, so callers have to ask IsOpen, not test for null, and
    // still release it.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsOpen());
    char buffer[4];
    ULONG n = 99;
    EXPECT_EQ(s->Read(buffer, 4, &n), E_FAIL);
    EXPECT_EQ(s->Write(buffer, 4, &n), E_FAIL);
    ULARGE_INTEGER pos;
    // Starts at 7 so that the 0 expected below proves that the failed Seek wrote it.
    pos.QuadPart = 7;
    LARGE_INTEGER zero{};
    EXPECT_EQ(s->Seek(zero, STREAM_SEEK_SET, &pos), E_FAIL);
    EXPECT_EQ(pos.QuadPart, 0u);
    EXPECT_EQ(s->Release(), 0u);
}

TEST(FileIStream, ShortReadsThenZeroAndSeekBack) {
    const std::string path = TempPath("read");
    WriteFile(path, "0123456789");
    FileIStream* s = FileIStream::Create(String(path.c_str()), FileIStream::ReadExisting);
    ASSERT_TRUE(s->IsOpen());
    char buffer[4];
    ULONG counts[4];
    // Ten bytes in reads of four give 4, 4, 2 and 0. The short read and the end both answer S_OK,
    // so only the count tells them apart.
    for (ULONG& n : counts) EXPECT_EQ(s->Read(buffer, 4, &n), S_OK);
    EXPECT_EQ(counts[0], 4u);
    EXPECT_EQ(counts[1], 4u);
    EXPECT_EQ(counts[2], 2u);
    EXPECT_EQ(counts[3], 0u);

    LARGE_INTEGER start{};
    EXPECT_EQ(s->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    ULONG n;
    // Reads of 4 and 1 leave the position at 5, so one step back must give 4.
    s->Read(buffer, 4, &n);
    s->Read(buffer, 1, &n);
    LARGE_INTEGER back;
    back.QuadPart = -1;
    ULARGE_INTEGER pos;
    EXPECT_EQ(s->Seek(back, STREAM_SEEK_CUR, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 4u);
    STATSTG stat;
    EXPECT_EQ(s->Stat(&stat, 0), E_NOTIMPL);
    EXPECT_EQ(s->SetSize(pos), E_NOTIMPL);
    s->Release();
    std::remove(path.c_str());
}

TEST(FileIStream, QueryInterface) {
    const std::string path = TempPath("qi");
    FileIStream* s = FileIStream::Create(String(path.c_str()), FileIStream::CreateReadWrite);
    ASSERT_TRUE(s->IsOpen());
    void* out = nullptr;
    EXPECT_EQ(s->QueryInterface(IID_IStream, &out), S_OK);
    EXPECT_EQ(out, static_cast<IStream*>(s));
    EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, &out), S_OK);
    EXPECT_EQ(s->QueryInterface(IID_IUnknown, &out), S_OK);
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(s->QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(s->QueryInterface(IID_IStream, nullptr), E_POINTER);
    // One reference from Create and one from each of the three successful queries make 4, and this
    // release leaves 3. The refused queries add none.
    EXPECT_EQ(s->Release(), 3u);
    ULONG written = 0;
    EXPECT_EQ(s->Write("abc", 3, &written), S_OK);
    EXPECT_EQ(written, 3u);
    while (s->Release() != 0) {}
    std::remove(path.c_str());
}

TEST(ObjectId, StandardAndCompactForms) {
    const GUID g = {0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    EXPECT_EQ(DWFUtil::FormatObjectId(g, false), "00112233-4455-6677-8899-AABBCCDDEEFF");
    // The compact form runs backwards by field: the last eight bytes reversed, then Data3, Data2
    // and Data1, each with its own digits in normal order.
    EXPECT_EQ(DWFUtil::FormatObjectId(g, true), "FFEEDDCCBBAA99886677445500112233");
}

TEST(ObjectId, FreshVersion4Identifiers) {
    const String a = DWFUtil::NewObjectId(false);
    const String b = DWFUtil::NewObjectId(false);
    EXPECT_NE(a, b);
    // The 4 that opens the third group is the version; the variant bits 10 limit the first digit
    // of the fourth to 8, 9, A or B.
    const std::regex standard(
        "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(a.Narrow(), standard)) << a.Narrow();
    const std::regex compact("[0-9A-F]{32}");
    EXPECT_TRUE(std::regex_match(DWFUtil::NewObjectId(true).Narrow(), compact));
}

namespace {
RPC_STATUS NoAddress(UUID* uuid) {
    *uuid = GUID{};
    return RPC_S_UUID_NO_ADDRESS;
}
RPC_STATUS LocalOnly(UUID* uuid) {
    *uuid = GUID{0xABCDEF01, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    return RPC_S_UUID_LOCAL_ONLY;
}
}  // namespace

TEST(ObjectId, FallbackOnlyWhenNoAddress) {
    const GUID kept = DWFUtil::GuidFromSystem(LocalOnly);
    EXPECT_EQ(kept.Data1, 0xABCDEF01u);
    const GUID built = DWFUtil::GuidFromSystem(NoAddress);
    // Data1 holds the top 16 bits of the tick count, Data2 and Data3 overlap it.
    EXPECT_EQ(built.Data1 >> 16, 0u);
    // If Data1 ends in 0x34, for example, Data2 must begin with 0x34; if Data2 is then 0x3456,
    // Data3 must begin with 0x56.
    EXPECT_EQ(built.Data2 >> 8, built.Data1 & 0xFF);
    EXPECT_EQ(built.Data3 >> 8, built.Data2 & 0xFF);
}
