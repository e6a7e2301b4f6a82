/*
 * Locates and decodes the central directory of a ZIP archive, and checks or reads an entry's local
 * header. Reading starts at the end of the file: the end record gives the directory's size and
 * offset, a ZIP64 end record replaces those values when a locator leads to one, and the records
 * are then decoded front to back through a sliding window. Fields does the bounds-checked decoding
 * for the steps in between, so a short or inconsistent structure ends in a thrown error instead of
 * a partial result. The helpers share one file position, which they move as they read.
 */
#include "package/zip_directory.h"

#include "package/zip_format.h"
#include "util/dwf_error.h"

#include <algorithm>
#include <string_view>

namespace DWFReader {
namespace {

using DWF::DwfResult;

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;

// Sizes of the fixed parts. The name, extra field and comment that follow a local or central
// header have their lengths stored inside the fixed part, so that part has to be read first.
constexpr size_t kLocalSize = 30;
constexpr size_t kCentralSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kDataDescriptorSize = 12;  // CRC-32 and the two sizes, without signature
constexpr size_t kMaxCommentLength = 0xFFFF;

constexpr uint16_t kZip64ExtraId = 0x0001;
// A 32-bit field holding this value says that the real one is in the ZIP64 extra field.
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;

DWF::DwfError DirectoryDamaged() {
    return DWF::DwfError(DwfResult::Corrupt_File_Error, "the archive directory is damaged");
}

// Little-endian fields, in order, from bytes known to hold them.
class Fields {
public:
    // Keeps pointers into the caller's buffer and copies nothing, so the buffer must outlive the
    // object and stay unchanged.
    Fields(const unsigned char* bytes, size_t size) : p_(bytes), end_(bytes + size) {}

    size_t Left() const { return static_cast<size_t>(end_ - p_); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    uint64_t U64() { return Take(8); }
    // Stops at the end instead of throwing; a skip that was cut short shows up when the next field
    // is read.
    void Skip(size_t count) { p_ += std::min(count, Left()); }
    const unsigned char* Here() const { return p_; }

private:
    // Builds the value from the last byte down, so the host's byte order does not matter: the
    // bytes 50 4B 05 06 give 0x06054B50.
    uint64_t Take(size_t width) {
        if (Left() < width) throw DirectoryDamaged();
        uint64_t value = 0;
        for (size_t i = width; i-- > 0;) value = (value << 8) | p_[i];
        p_ += width;
        return value;
    }

    const unsigned char* p_;
    const unsigned char* end_;
};

// The caller must have four readable bytes at the pointer; the size passed on is assumed, not
// checked.
uint32_t SignatureAt(const unsigned char* bytes) { return Fields(bytes, 4).U32(); }

// Read may return fewer bytes than asked for, so it is called until the count is reached. A return
// of zero means the file ended early and is reported as damage. The file's position is left just
// after the bytes read.
void ReadExactly(PackageFileSource& file, uint64_t offset, unsigned char* buffer, size_t count) {
    file.Rewind(offset);
    size_t done = 0;
    while (done < count) {
        const size_t n = file.Read(buffer + done, count - done);
        if (n == 0) throw DirectoryDamaged();
        done += n;
    }
}

// Where the central directory lies and how many records it holds, as the end records say.
struct DirectoryEnd {
    // The counts and sizes are 64 bits wide so that the same struct holds the plain end record's
    // values or the ZIP64 record's.
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;  // as recorded: bytes in front of the archive not counted
    uint64_t end = 0;     // file offset of the first end record, where the directory stops
};

// The last end record signature in the file's last bytes, where a comment may follow it.
uint64_t FindEndRecord(PackageFileSource& file, uint64_t fileSize,
                       std::vector<unsigned char>& tail) {
    // The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 = 65557
    // bytes before the end of the file, and a longer tail is not needed.
    const auto size =
        static_cast<size_t>(std::min<uint64_t>(fileSize, kEndSize + kMaxCommentLength));
    tail.resize(size);
    const uint64_t start = fileSize - size;
    ReadExactly(file, start, tail.data(), size);
    // Tested before the search because size - kEndSize would wrap for a shorter file.
    if (size < kEndSize) throw DWF::DwfError(DwfResult::FILE_OPEN_Error);
    // Runs backwards from the last place where a whole record fits, so the signature nearest the
    // end of the file wins. With a 100-byte tail the first index tried is 78 and the last is 0.
    for (size_t i = size - kEndSize + 1; i-- > 0;) {
        if (SignatureAt(&tail[i]) == kEndSignature) return start + i;
    }
    throw DWF::DwfError(DwfResult::FILE_OPEN_Error);
}

// Fills in the ZIP64 end record that the locator in front of the end record points to:
// at the offset it gives, or, for an archive with bytes in front that the offset does not
// count, right before the locator.
void ReadZip64End(PackageFileSource& file, const unsigned char* locator, uint64_t locatorOffset,
                  DirectoryEnd& end) {
    Fields fields(locator, kZip64LocatorSize);
    fields.Skip(8);  // signature, disk of the ZIP64 end record
    const uint64_t recorded = fields.U64();
    unsigned char record[kZip64EndSize];
    for (const uint64_t candidate : {recorded, locatorOffset - kZip64EndSize}) {
        // The record must end at or before the locator. The first test also covers the second
        // candidate, whose subtraction wraps when fewer than 56 bytes lie in front of the locator.
        if (locatorOffset < kZip64EndSize || candidate > locatorOffset - kZip64EndSize) continue;
        ReadExactly(file, candidate, record, sizeof record);
        // With bytes in front that the recorded offset leaves out, the first candidate lands too
        // early and normally has no signature there, so the loop goes on to the place right before
        // the locator.
        if (SignatureAt(record) != kZip64EndSignature) continue;
        Fields zip64(record, sizeof record);
        zip64.Skip(4 + 8 + 2 + 2);  // signature, record size, versions
        const uint32_t disk = zip64.U32();
        const uint32_t directoryDisk = zip64.U32();
        if (disk != 0 || directoryDisk != 0) throw DirectoryDamaged();
        zip64.Skip(8);  // entries on this disk
        end.entries = zip64.U64();
        end.size = zip64.U64();
        end.offset = zip64.U64();
        // The directory stops at this record, not at the plain end record behind it. Keeping the
        // old end would add at least 56 + 20 = 76 bytes to the count of bytes in front that Read
        // works out.
        end.end = candidate;
        return;
    }
    throw DirectoryDamaged();
}

DirectoryEnd ReadDirectoryEnd(PackageFileSource& file, uint64_t fileSize) {
    std::vector<unsigned char> tail;
    const uint64_t endOffset = FindEndRecord(file, fileSize, tail);
    // The tail is the end of the file, so the record lies as far from the end of the buffer as it
    // does from the end of the file.
    const unsigned char* record = tail.data() + (tail.size() - (fileSize - endOffset));
    Fields fields(record, kEndSize);
    fields.Skip(4);
    const uint16_t disk = fields.U16();
    const uint16_t directoryDisk = fields.U16();
    fields.Skip(2);  // entries on this disk
    DirectoryEnd end;
    end.entries = fields.U16();
    end.size = fields.U32();
    end.offset = fields.U32();
    end.end = endOffset;
    const bool locatorInTail =
        record - tail.data() >= static_cast<std::ptrdiff_t>(kZip64LocatorSize);
    const unsigned char* locator = record - kZip64LocatorSize;
    // The ZIP64 record overrides the count, size and offset just read and has its own disk check.
    // The plain record's disk numbers are tested when there is no locator.
    if (locatorInTail && SignatureAt(locator) == kZip64LocatorSignature) {
        ReadZip64End(file, locator, endOffset - kZip64LocatorSize, end);
    } else if (disk != 0 || directoryDisk != 0) {
        throw DirectoryDamaged();
    }
    return end;
}

// The central directory read front to back through a window of the file.
class DirectoryStream {
public:
    DirectoryStream(PackageFileSource& file, uint64_t offset, uint64_t size)
        : file_(file), left_(size) {
        // The position is set once and Refill reads on from there, so nothing else may move the
        // file's position while the stream is in use.
        file_.Rewind(offset);
    }

    // The next count bytes, valid until the next call; Corrupt_File_Error past the end.
    const unsigned char* Take(size_t count) {
        const unsigned char* bytes = Peek(count);
        begin_ += count;
        return bytes;
    }
    // The same bytes, left in place for the next Take.
    const unsigned char* Peek(size_t count) {
        // A refill moves the window's contents, which is why a pointer from an earlier Peek or
        // Take must not be used after this.
        if (end_ - begin_ < count) Refill(count);
        return window_.data() + begin_;
    }
    // Counts the bytes waiting in the window as well as those not yet read from the file.
    uint64_t Left() const { return (end_ - begin_) + left_; }
    bool AtEnd() const { return Left() == 0; }

private:
    // A record with the longest name, extra field and comment.
    static constexpr size_t kWindow = kCentralSize + 3 * 0xFFFF + 1;

    void Refill(size_t count) {
        // Allocated on first use and no larger than the directory needs. The extra byte keeps the
        // window from being full while directory bytes remain unread, so a read of zero bytes does
        // mean the end of the file.
        if (window_.empty()) window_.resize(std::min<uint64_t>(kWindow, left_ + 1));
        // Moves the unread bytes to the front, which makes room behind them. The target lies
        // before the source, so the overlap does no harm to a forward copy.
        std::copy(window_.begin() + begin_, window_.begin() + end_, window_.begin());
        end_ -= begin_;
        begin_ = 0;
        while (end_ < count && left_ > 0) {
            // Reads as much as the window holds, not just count, so that many small records share
            // one read. The limit of left_ keeps the stream from running into the end records.
            const size_t wanted =
                static_cast<size_t>(std::min<uint64_t>(window_.size() - end_, left_));
            const size_t n = file_.Read(window_.data() + end_, wanted);
            if (n == 0) throw DirectoryDamaged();
            end_ += n;
            left_ -= n;
        }
        // The directory's extent ended inside a record, for example when a name length reaches
        // past it.
        if (end_ < count) throw DirectoryDamaged();
    }

    PackageFileSource& file_;
    uint64_t left_;
    std::vector<unsigned char> window_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

// The ZIP64 extra field carries, in this order, each of these that the record saturated.
template <class Sizes>
void ApplyZip64Extra(Fields extra, Sizes& info, uint64_t& localHeader) {
    // Walks the blocks of id, size and data. Up to three stray bytes at the end are too short for
    // a block header and are ignored.
    while (extra.Left() >= 4) {
        const uint16_t id = extra.U16();
        const uint16_t size = extra.U16();
        if (size > extra.Left()) throw DirectoryDamaged();
        if (id != kZip64ExtraId) {
            extra.Skip(size);
            continue;
        }
        Fields values(extra.Here(), size);
        // A value is taken from the block just when its 32-bit field is saturated, so the position
        // of the later ones depends on the earlier tests. If only the offset is saturated, it is
        // the first eight bytes of the block. A block too short for what the record asks of it
        // throws through U64.
        if (info.uncompressedSize == kSaturated32) info.uncompressedSize = values.U64();
        if (info.compressedSize == kSaturated32) info.compressedSize = values.U64();
        if (localHeader == kSaturated32) localHeader = values.U64();
        return;
    }
}

DirectoryEntry ReadCentralRecord(DirectoryStream& stream, uint64_t bytesInFront) {
    // The fixed fields point into the stream's window, so the three lengths and the header offset
    // are read out before the next Take, which may move it.
    Fields fields(stream.Take(kCentralSize), kCentralSize);
    if (fields.U32() != kCentralSignature) throw DirectoryDamaged();
    DirectoryEntry entry;
    EntryInfo& info = entry.info;
    fields.Skip(4);  // versions
    info.flags = fields.U16();
    info.method = fields.U16();
    const uint16_t time = fields.U16();
    const uint16_t date = fields.U16();
    // The date goes in the high half, so later times compare greater as plain integers.
    info.dosDateTime = (uint32_t(date) << 16) | time;
    info.crc = fields.U32();
    info.compressedSize = fields.U32();
    info.uncompressedSize = fields.U32();
    const uint16_t nameLength = fields.U16();
    const uint16_t extraLength = fields.U16();
    const uint16_t commentLength = fields.U16();
    fields.Skip(2 + 2 + 4);  // disk, internal and external attributes
    uint64_t localHeader = fields.U32();
    const unsigned char* name = stream.Take(nameLength);
    // Converted at once because the name's bytes are valid only until the extra field is taken.
    info.name = DWFUtil::String::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(name), nameLength));
    ApplyZip64Extra(Fields(stream.Take(extraLength), extraLength), info, localHeader);
    // The comment is not kept, but it must be consumed for the stream to stand at the next record.
    stream.Take(commentLength);
    // A ZIP64 offset can be any 64-bit value, so the sum is checked for wrapping before it is
    // made.
    if (localHeader > UINT64_MAX - bytesInFront) throw DirectoryDamaged();
    entry.localHeader = localHeader + bytesInFront;
    return entry;
}

}  // namespace

DirectoryRecords ZipDirectory::Read(PackageFileSource& file, uint64_t fileSize) {
    DirectoryEnd end;
    try {
        end = ReadDirectoryEnd(file, fileSize);
    } catch (const DWF::DwfError& failure) {
        // FindEndRecord throws this code without a message, and the message is added here. Damage
        // and other failures pass through unchanged.
        if (failure != DwfResult::FILE_OPEN_Error) throw;
        throw DWF::DwfError(DwfResult::FILE_OPEN_Error,
                            "not a ZIP archive (no end of its directory found)");
    }
    // Compared by subtraction so that huge ZIP64 values cannot wrap a sum. It also ensures that
    // bytesInFront below does not go negative.
    if (end.offset > end.end || end.size > end.end - end.offset) throw DirectoryDamaged();
    // Example: a directory of 200 bytes recorded at offset 800 that ends at 1012 gives 12 bytes in
    // front, so it is read from 812. An archive whose offsets count those 12 bytes records 812 and
    // gives 0.
    const uint64_t bytesInFront = end.end - end.offset - end.size;
    DirectoryStream stream(file, end.offset + bytesInFront, end.size);
    DirectoryRecords records;
    records.countedEntries = end.entries;
    // No space is reserved for the declared count. A count that is too high runs out of directory
    // bytes and throws, since a record takes at least 46.
    for (uint64_t i = 0; i < end.entries; ++i)
        records.entries.push_back(ReadCentralRecord(stream, bytesInFront));
    // Picks up records beyond the count: with 65537 records and a count wrapped to 1, the loop
    // above reads one and this one the other 65536. Peek leaves the signature in place for
    // ReadCentralRecord, which takes the whole header.
    while (stream.Left() >= kCentralSize && SignatureAt(stream.Peek(4)) == kCentralSignature)
        records.entries.push_back(ReadCentralRecord(stream, bytesInFront));
    records.unaccountedBytes = stream.Left();
    return records;
}

uint64_t ZipDirectory::DataOffset(PackageFileSource& file, uint64_t fileSize,
                                  const DirectoryEntry& entry) {
    const DWF::DwfError damaged(DwfResult::Corrupt_File_Error,
                                "the entry's local header is damaged");
    // The size test comes first so that fileSize - kLocalSize cannot wrap.
    if (fileSize < kLocalSize || entry.localHeader > fileSize - kLocalSize) throw damaged;
    unsigned char header[kLocalSize];
    try {
        ReadExactly(file, entry.localHeader, header, sizeof header);
    } catch (const DWF::DwfError& failure) {
        // ReadExactly blames the archive directory for a short read; here the local header is at
        // fault, so the message is replaced.
        if (failure == DwfResult::Corrupt_File_Error) throw damaged;
        throw;
    }
    Fields fields(header, sizeof header);
    if (fields.U32() != kLocalSignature) throw damaged;
    fields.Skip(4);  // version, flags
    if (fields.U16() != entry.info.method) throw damaged;
    fields.Skip(2 + 2 + 4 + 4 + 4);  // time, date, CRC-32, sizes
    const uint16_t nameLength = fields.U16();
    const uint16_t extraLength = fields.U16();
    if (nameLength != entry.info.name.NarrowView().size()) throw damaged;
    // The extra field's length comes from the local header because it may differ from the one in
    // the central record.
    const uint64_t data = entry.localHeader + kLocalSize + nameLength + extraLength;
    // The compressed size is the directory's, since a local header with a data descriptor may hold
    // zero there.
    if (data > fileSize || entry.info.compressedSize > fileSize - data)
        throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                            "the entry's data runs past the end of the file");
    return data;
}

LocalHeader ZipDirectory::ReadLocalHeader(PackageFileSource& file, uint64_t fileSize,
                                          const DirectoryEntry& entry) {
    const DWF::DwfError absent(DwfResult::Corrupt_File_Error,
                               "no local header at the offset the directory gives");
    if (fileSize < kLocalSize || entry.localHeader > fileSize - kLocalSize) throw absent;
    unsigned char fixed[kLocalSize];
    ReadExactly(file, entry.localHeader, fixed, sizeof fixed);
    Fields fields(fixed, sizeof fixed);
    if (fields.U32() != kLocalSignature) throw absent;
    LocalHeader header;
    fields.Skip(2);  // version needed
    header.flags = fields.U16();
    header.method = fields.U16();
    const uint16_t time = fields.U16();
    const uint16_t date = fields.U16();
    header.dosDateTime = (uint32_t(date) << 16) | time;
    header.crc = fields.U32();
    header.compressedSize = fields.U32();
    header.uncompressedSize = fields.U32();
    const uint16_t nameLength = fields.U16();
    const uint16_t extraLength = fields.U16();
    const uint64_t variable = entry.localHeader + kLocalSize;
    if (variable + nameLength + extraLength > fileSize) throw absent;
    std::vector<unsigned char> bytes(size_t(nameLength) + extraLength);
    // An entry with neither name nor extra field leaves the vector empty, and there is nothing to
    // read.
    if (!bytes.empty()) ReadExactly(file, variable, bytes.data(), bytes.size());
    header.name.assign(reinterpret_cast<const char*>(bytes.data()), nameLength);
    // A local header holds no header offset. Zero is not the saturated value, so ApplyZip64Extra
    // takes nothing for it.
    uint64_t unused = 0;
    ApplyZip64Extra(Fields(bytes.data() + nameLength, extraLength), header, unused);
    header.dataOffset = variable + nameLength + extraLength;
    if ((header.flags & DWFPackage::kHasDataDescriptor) != 0) {
        header.descriptorSize = kDataDescriptorSize;
        unsigned char signature[4];
        // The descriptor is looked for after the directory's compressed size, because the local
        // header may leave its own at zero when the flag is set.
        const uint64_t after = header.dataOffset + entry.info.compressedSize;
        if (after <= fileSize - sizeof signature) {
            ReadExactly(file, after, signature, sizeof signature);
            // The signature is optional: with it the descriptor counts 12 + 4 = 16 bytes, without
            // it 12.
            if (SignatureAt(signature) == kDataDescriptorSignature) header.descriptorSize += 4;
        }
    }
    return header;
}

}  // namespace DWFReader
