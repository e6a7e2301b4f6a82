/*
 * Builds a new ZIP archive out of entries taken from existing ones, copying their stored bytes
 * without inflating them. CopySource opens an archive and gathers its directory entries and local
 * headers in two lists that share an index. ZipEntryCopier passes bytes to a sink and keeps a
 * running count of them, which supplies the offsets for the new central directory. A prefix goes
 * first, then a Copy for each entry wanted, and Finish once at the end to write the directory held
 * in memory until then.
 */
#include "package/zip_entry_copy.h"

#include "package/dwf_reader.h"
#include "package/zip_format.h"
#include "util/dwf_error.h"

#include <algorithm>

namespace DWFWriter {

namespace {

using DWF::DwfResult;

constexpr uint32_t kCentralRecordSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint16_t kMadeBy = 20;  // 2.0, MS-DOS, as the package writer says
constexpr uint32_t kArchiveAttribute = 0x20;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint64_t kMaxSize = 0xFFFFFFFFu;
constexpr uint32_t kMaxEntries = 0xFFFFu;
constexpr size_t kChunkSize = size_t(1) << 20;

using DWFPackage::Put16;
using DWFPackage::Put32;

// The limit exists because the directory and end record written here have 16-bit and 32-bit fields
// and no ZIP64 records.
[[noreturn]] void TooLarge() {
    throw DWF::DwfError(DwfResult::ZipLib_Error,
                        "the package would pass the 4 GiB or 65,535 entries an archive holds");
}

}  // namespace

CopySource CopySource::Open(const DWFUtil::String& path) {
    CopySource source;
    source.file = DWFReader::PackageHandle::Open(path);
    DWFReader::PackageFileSource reader(*source.file);
    source.entries = DWFReader::ZipDirectory::Read(reader, source.file->Size()).entries;
    source.localHeaders.reserve(source.entries.size());
    for (const DWFReader::DirectoryEntry& entry : source.entries) {
        // Called for its checks, with the offset ignored: it throws unless the local header agrees
        // with the directory and the data lies within the file. ReadLocalHeader does not check the
        // data's extent itself.
        DWFReader::ZipDirectory::DataOffset(reader, source.file->Size(), entry);
        source.localHeaders.push_back(
            DWFReader::ZipDirectory::ReadLocalHeader(reader, source.file->Size(), entry));
    }
    return source;
}

// Compares names by their EntryNameKey. The first match in directory order wins when names repeat,
// and -1 means there is none.
long CopySource::Find(const std::string& name) const {
    const std::string key = DWFReader::EntryNameKey(name);
    for (size_t i = 0; i < entries.size(); ++i)
        if (DWFReader::EntryNameKey(entries[i].info.name.NarrowView()) == key)
            return static_cast<long>(i);
    return -1;
}

// The progress callback may be empty; the sink is called without a test and must be set.
ZipEntryCopier::ZipEntryCopier(Sink sink, Progress progress)
    : sink_(std::move(sink)), progress_(std::move(progress)) {}

// The prefix is counted like other output, so later offsets are positions in the whole file. It
// has to be written before the first Copy to stand in front.
void ZipEntryCopier::WritePrefix(const unsigned char* bytes, size_t size) { Write(bytes, size); }

// The index must be valid for both lists; it is not checked here.
void ZipEntryCopier::Copy(const CopySource& source, size_t index) {
    const DWFReader::DirectoryEntry& entry = source.entries[index];
    const DWFReader::LocalHeader& local = source.localHeaders[index];
    // The fixed 30 bytes plus the local name and extra field; an 8-byte name without an extra
    // field gives 38.
    const uint64_t headerSize = local.dataOffset - entry.localHeader;
    const uint64_t total = headerSize + local.compressedSize + local.descriptorSize;
    const uint64_t offset = written_;
    // The limits are tested before a byte goes to the sink. The offset is compared first so that
    // kMaxSize - offset cannot wrap.
    if (entryCount_ >= kMaxEntries || offset > kMaxSize || total > kMaxSize - offset ||
        entry.info.compressedSize > kMaxSize || entry.info.uncompressedSize > kMaxSize)
        TooLarge();
    // The fixed part is kept for the version field that the central record repeats.
    std::string header(static_cast<size_t>(std::min<uint64_t>(headerSize, kLocalHeaderSize)), '\0');
    if (source.file->ReadAt(entry.localHeader, reinterpret_cast<unsigned char*>(&header[0]),
                            header.size()) != header.size())
        throw DWF::DwfError(DwfResult::Corrupt_File_Error, "a local header is cut short");
    CopyRange(*source.file, entry.localHeader, total);
    // Recorded after the bytes are through, so an entry whose copy throws gets no directory
    // record. The name is the local header's stored bytes, which match the header just copied.
    AppendCentralRecord(header, entry, local.name, offset);
}

void ZipEntryCopier::Finish() {
    const uint64_t directoryOffset = written_;
    // Both fields of the end record must fit in 32 bits; the entry count was already held to
    // 65,535 by Copy.
    if (directoryOffset > kMaxSize || directory_.size() > kMaxSize - directoryOffset) TooLarge();
    std::string end;
    Put32(end, kEndRecordSignature);
    Put16(end, 0);  // this disk
    Put16(end, 0);  // disk of the directory
    Put16(end, entryCount_);
    Put16(end, entryCount_);
    // Taken before the end record is appended to directory_, since the size must not include it.
    // After a 12-byte prefix and 100 bytes of entry with an 8-byte name, the directory is 46 + 8 =
    // 54 bytes at offset 112.
    Put32(end, directory_.size());
    Put32(end, directoryOffset);
    Put16(end, 0);  // comment length
    directory_ += end;
    Write(reinterpret_cast<const unsigned char*>(directory_.data()), directory_.size());
    // Swapping with an empty string gives the memory back, which clear need not do.
    std::string().swap(directory_);
}

void ZipEntryCopier::Write(const unsigned char* bytes, size_t size) {
    sink_(bytes, size);
    // Counted after the sink returns, so bytes it refused by throwing do not shift later offsets.
    written_ += size;
}

void ZipEntryCopier::CopyRange(const DWFReader::PackageHandle& file, uint64_t from, uint64_t size) {
    // The buffer is a member and is reused from entry to entry. A range of 2.5 MiB goes out as 1,
    // 1 and 0.5 MiB, with progress reported after each.
    buffer_.resize(kChunkSize);
    while (size > 0) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, buffer_.size()));
        const size_t got = file.ReadAt(from, buffer_.data(), wanted);
        if (got != wanted)
            throw DWF::DwfError(DwfResult::Corrupt_File_Error, "an entry lies past the end");
        Write(buffer_.data(), got);
        from += got;
        size -= got;
        if (progress_) progress_(written_);
    }
}

// The record as the package writer makes it: the local header's version, flags, method
// and time, the directory's CRC and sizes (which a data descriptor leaves out of the local
// header), no extra field or comment.
void ZipEntryCopier::AppendCentralRecord(const std::string& localHeader,
                                         const DWFReader::DirectoryEntry& entry,
                                         const std::string& name, uint64_t offset) {
    Put32(directory_, kCentralRecordSignature);
    Put16(directory_, kMadeBy);
    // Bytes 4 and 5 of the local header, copied as stored and so already in little-endian order.
    directory_.append(localHeader, 4, 2);  // version needed
    Put16(directory_, entry.info.flags);
    Put16(directory_, entry.info.method);
    // The time is in the low half, so one 32-bit little-endian write puts it before the date, as
    // the record orders them.
    Put32(directory_, entry.info.dosDateTime);
    Put32(directory_, entry.info.crc);
    // Copy has refused sizes beyond 32 bits, so neither value is cut here.
    Put32(directory_, entry.info.compressedSize);
    Put32(directory_, entry.info.uncompressedSize);
    Put16(directory_, static_cast<uint32_t>(name.size()));
    Put16(directory_, 0);  // extra field length
    Put16(directory_, 0);  // comment length
    Put16(directory_, 0);  // disk number start
    Put16(directory_, 0);  // internal attributes
    Put32(directory_, kArchiveAttribute);
    // The position in the new file, taken before the entry was copied, not the one it had in its
    // source.
    Put32(directory_, offset);
    directory_ += name;
    ++entryCount_;
}

}  // namespace DWFWriter
