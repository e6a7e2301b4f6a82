/*
 * Builds a ZIP archive behind a short version text, deflating entries as their bytes arrive and
 * adding the central directory at the end. An entry runs from OpenEntry through WriteEntryData to
 * CloseEntry or DiscardEntry; its bytes pass from a gathering buffer to one deflate stream or a
 * threaded block deflater, then through the optional cipher into the file. CRC and sizes are known
 * only at the end, so the local header is first written with zeros and patched on closing. The
 * steps share position_, which must match where the FILE stands, and directory_, the central
 * records held in memory until CloseArchive. A failed entry can be rolled back, but a failed seek
 * sets fatal_, after which no entry or directory is written.
 */
#include "package/zip_archive_writer.h"

#include "package/zip_format.h"

#include "platform/com.h"
#include "util/dwf_error.h"
#include "util/file_istream.h"
#include "util/settings.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace DWFWriter {
namespace {

using DWF::DwfResult;
using namespace DWFPackage;
using Result = ZipArchiveWriter::Result;

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralRecordSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint16_t kZipVersion = 20;    // 2.0: deflate and traditional encryption
constexpr uint16_t kZip64Version = 45;  // 4.5: ZIP64 records
constexpr uint16_t kZip64ExtraId = 0x0001;
// Put in a 32-bit field, this tells a reader to take the real value from the ZIP64 data;
// kSaturated16 does the same for the entry counts.
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint32_t kSaturated16 = 0xFFFF;
constexpr uint32_t kArchiveAttribute = 0x20;
constexpr size_t kLocalHeaderSize = 30;
// The signature (4 bytes) and five 16-bit fields (10 bytes) come before the CRC in a local header.
constexpr size_t kCrcFieldOffset = 14;
constexpr size_t kCentralRecordSize = 46;
// Bytes 0 to 9 of the encryption header; WriteEncryptionHeader fills bytes 10 and 11 with the
// check bytes.
constexpr size_t kEncryptionRandomBytes = 10;
constexpr size_t kDataDescriptorSize = 16;
constexpr size_t kZip64DataDescriptorSize = 24;
// Id and length, then two 64-bit sizes: 20 bytes. It must equal what Zip64Extra(false) produces,
// because MoveDataForward makes exactly this much room for it.
constexpr size_t kZip64LocalExtraSize = 4 + 8 + 8;
constexpr size_t kZip64EndRecordSize = 56;
constexpr size_t kMoveChunk = size_t(1) << 20;

#if defined(_WIN32)
// The 64-bit call is needed because long has 32 bits on Windows, which would stop fseek at 2 GiB.
bool SeekFile(FILE* file, uint64_t position) {
    return _fseeki64(file, static_cast<__int64>(position), SEEK_SET) == 0;
}
bool TruncateFile(FILE* file, uint64_t size) {
    return _chsize_s(_fileno(file), static_cast<__int64>(size)) == 0;
}
bool LocalTime(std::time_t now, std::tm& out) { return localtime_s(&out, &now) == 0; }
#else
bool SeekFile(FILE* file, uint64_t position) {
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
}
// Works on the descriptor, behind the back of the FILE's buffer, so the caller must fflush first.
bool TruncateFile(FILE* file, uint64_t size) {
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}
bool LocalTime(std::time_t now, std::tm& out) { return localtime_r(&now, &out) != nullptr; }
#endif

using DWFPackage::Put16;
using DWFPackage::Put32;
using DWFPackage::Put64;

struct DosStamp {
    uint16_t time;
    uint16_t date;
};

// Packs local time into the two 16-bit DOS fields. At 14:30:45 the time is 14 * 2048 + 30 * 32 +
// 22 = 29654; the odd second is lost, since the format counts in steps of two.
DosStamp DosStampNow() {
    std::tm local{};
    if (!LocalTime(std::time(nullptr), local)) return {0, (1 << 5) | 1};  // 1980-01-01
    // The date has seven bits for the year, 0 to 127 counted from 1980, so a clock outside that
    // range is pulled to its nearest end.
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    const int second = std::min(local.tm_sec, 59);  // a leap second does not fit
    DosStamp stamp;
    stamp.time = static_cast<uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + second / 2);
    stamp.date =
        static_cast<uint16_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    return stamp;
}

// Ten bytes from the OS's random source, by way of the random bits of a new GUID.
bool RandomBytes(unsigned char out[kEncryptionRandomBytes]) {
    UUID uuid;
    const RPC_STATUS status = UuidCreate(&uuid);
    // A local-only result still fills the UUID; it merely gives no promise of uniqueness across
    // machines, which is not needed here.
    if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY) return false;
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(uuid.Data1 >> (8 * i));
    out[4] = static_cast<unsigned char>(uuid.Data2);
    out[5] = static_cast<unsigned char>(uuid.Data2 >> 8);
    std::memcpy(out + 6, uuid.Data4 + 4, 4);  // Data3 and Data4[0] carry fixed version bits
    return true;
}

}  // namespace

// Returns null when the version does not fit the header, the file cannot be opened or the header
// cannot be written; running out of memory for the writer throws instead. Version 600 gives "(DWF
// V06.00)"; 10000 would give a three-digit major number, so the length check refuses it before the
// file is touched.
std::unique_ptr<ZipArchiveWriter> ZipArchiveWriter::Open(const DWFUtil::String& path,
                                                         uint32_t version,
                                                         const ZipLimits& limits) {
    char header[32];
    const int length =
        std::snprintf(header, sizeof header, "(DWF V%02u.%02u)",
                      static_cast<unsigned>(version / 100), static_cast<unsigned>(version % 100));
    if (length != static_cast<int>(kPackageHeaderSize)) return nullptr;

    // The mode allows reading as well, because MoveDataForward reads compressed data back; it also
    // empties an existing file.
    FILE* file = DWFUtil::OpenFile(path, "w+b");
    if (file == nullptr) return nullptr;
    std::unique_ptr<ZipArchiveWriter> archive(
        new (std::nothrow) ZipArchiveWriter(file, limits, DWFUtil::ThreadsSetting()));
    // The writer was never constructed, so nothing owns the file yet. Past this point the
    // destructor closes it.
    if (!archive) {
        std::fclose(file);
        throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
    if (archive->WriteRaw(header, kPackageHeaderSize) != DwfResult::Success) return nullptr;
    return archive;
}

// The ZipLimits defaults are upper bounds: a caller can lower a limit but not raise it.
ZipArchiveWriter::ZipArchiveWriter(FILE* file, const ZipLimits& limits, unsigned threads)
    : file_(file), limits_(limits), threads_(threads) {
    limits_.maxSize = std::min<uint64_t>(limits.maxSize, ZipLimits().maxSize);
    limits_.maxEntries = std::min<uint32_t>(limits.maxEntries, ZipLimits().maxEntries);
    limits_.zip64Above = std::min<uint64_t>(limits.zip64Above, ZipLimits().zip64Above);
    limits_.zip64EntriesAbove =
        std::min<uint32_t>(limits.zip64EntriesAbove, ZipLimits().zip64EntriesAbove);
}

// The block deflater holds a reference to this writer, so it goes first, while the file and the
// other members still exist. No directory is written here: without CloseArchive the file is left
// without its central records.
ZipArchiveWriter::~ZipArchiveWriter() {
    blocks_.reset();
    if (streamReady_) deflateEnd(&stream_);
    if (file_ != nullptr) std::fclose(file_);
}

// An entry still open is closed first. If it has failed, its error is returned and the new entry
// is not begun; DiscardEntry must clear it before another can start. An empty password means no
// encryption.
Result ZipArchiveWriter::OpenEntry(std::string_view utf8Name, std::string_view password) {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ != EntryState::None) {
        const Result closed = CloseEntry();
        if (closed != DwfResult::Success) return closed;
    }
    const bool encrypted = !password.empty();
    Result result = CheckNewEntry(utf8Name, encrypted);
    if (result != DwfResult::Success) return result;

    const DosStamp stamp = DosStampNow();
    name_.assign(utf8Name);
    // The encryption header is written before the CRC can be known, so enciphered entries announce
    // a data descriptor and take their check bytes from the time. Plain entries need no
    // descriptor, as their header is patched.
    flags_ = encrypted ? (kEnciphered | kHasDataDescriptor) : 0;
    dosTime_ = stamp.time;
    dosDate_ = stamp.date;
    crc_ = 0;
    uncompressedSize_ = 0;
    compressedSize_ = 0;
    finalValues_ = false;
    // RollBack returns to this offset, so a failure below leaves the next entry to start in the
    // same place.
    localHeaderOffset_ = position_;
    state_ = EntryState::Open;

    std::string header;
    Put32(header, kLocalHeaderSignature);
    AppendCommonFields(header, std::string(), false);  // patched when the entry closes
    header += name_;
    result = WriteRaw(header.data(), header.size());
    // Taken before the encryption header is written: those bytes belong to the entry's data and
    // must move with it in MoveDataForward.
    dataOffset_ = position_;
    if (result == DwfResult::Success && encrypted) result = WriteEncryptionHeader(password);
    if (result == DwfResult::Success) result = StartDeflate();
    if (result != DwfResult::Success) RollBack();
    return result;
}

// Errors found here or while compressing are kept by Fail, so later writes and CloseEntry return
// the same error until the entry is discarded.
Result ZipArchiveWriter::WriteEntryData(const void* bytes, size_t length) {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ == EntryState::None) return DwfResult::Toolkit_Usage_Error;
    if (state_ == EntryState::Failed) return entryError_;
    if (bytes == nullptr && length > 0) return Fail(DwfResult::Invalid_Argument_Error);
    // Gathered bytes are not yet part of uncompressedSize_, so both are subtracted. Their sum
    // never exceeds maxSize because each write passes this test, so the subtraction cannot wrap,
    // whereas adding length to a total could.
    if (length > limits_.maxSize - uncompressedSize_ - gathered_.size())
        return Fail(DwfResult::ZipLib_Error);

    // XML arrives a few bytes at a time; compressing such pieces one by one would cost a
    // deflate and a CRC call each, so small writes are gathered first.
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    if (gathered_.size() + length <= kGatherSize) {
        gathered_.append(reinterpret_cast<const char*>(data), length);
        return DwfResult::Success;
    }
    // The gathered bytes came earlier, so they must be compressed before this piece. A short piece
    // then starts a new gathering, and a longer one goes to Compress without being copied here.
    Result result = CompressGathered();
    if (result != DwfResult::Success) return result;
    if (length < kGatherSize) {
        gathered_.assign(reinterpret_cast<const char*>(data), length);
        return DwfResult::Success;
    }
    return Compress(data, length);
}

Result ZipArchiveWriter::CompressGathered() {
    if (gathered_.empty()) return DwfResult::Success;
    const Result result =
        Compress(reinterpret_cast<const unsigned char*>(gathered_.data()), gathered_.size());
    gathered_.clear();
    return result;
}

// Feeds the block deflater when there is one, otherwise the single stream. Only the stream path
// updates crc_ here; with blocks it is fetched in FinishBlocks.
Result ZipArchiveWriter::Compress(const unsigned char* next, size_t length) {
    if (blocks_) {
        const Result result = blocks_->Write(next, length);
        if (result != DwfResult::Success) return Fail(result);
        uncompressedSize_ += length;
        return DwfResult::Success;
    }
    while (length > 0) {
        // zlib takes its input length as a uInt, which can be narrower than size_t, so long input
        // is handed over in slices.
        const size_t slice = std::min(length, kMaxSlice);
        crc_ = static_cast<uint32_t>(crc32(crc_, next, static_cast<uInt>(slice)));
        stream_.next_in = const_cast<Bytef*>(next);  // zlib only reads it
        stream_.avail_in = static_cast<uInt>(slice);
        const Result result = Deflate(Z_NO_FLUSH);
        if (result != DwfResult::Success) return Fail(result);
        uncompressedSize_ += slice;
        next += slice;
        length -= slice;
    }
    return DwfResult::Success;
}

// Finishes compression, then fixes up the file in a set order: the data is moved while position_
// still marks its end, the descriptor follows the moved data, and the header is patched last. A
// failure leaves the entry Failed for the caller to discard.
Result ZipArchiveWriter::CloseEntry() {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ == EntryState::None) return DwfResult::Toolkit_Usage_Error;
    if (state_ == EntryState::Failed) return entryError_;

    Result result = CompressGathered();
    if (result == DwfResult::Success) result = blocks_ ? FinishBlocks() : Deflate(Z_FINISH);
    if (result == DwfResult::Success) result = FlushBuffer();
    // LocalNeedsZip64 answers false until this is set, so it has to come before the test below and
    // after the last compressed byte has been counted.
    finalValues_ = true;
    if (result == DwfResult::Success && LocalNeedsZip64())
        result = MoveDataForward(kZip64LocalExtraSize);
    if (result == DwfResult::Success && (flags_ & kHasDataDescriptor)) {
        result = WriteDataDescriptor();
    }
    if (result == DwfResult::Success) result = PatchLocalHeader();
    if (result != DwfResult::Success) return Fail(result);

    // Reached only when the whole entry is in the file, so a failed or discarded entry never shows
    // up in the directory.
    AppendCentralRecord();
    ++entryCount_;
    state_ = EntryState::None;
    return DwfResult::Success;
}

// Accepts open and failed entries alike.
Result ZipArchiveWriter::DiscardEntry() {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ == EntryState::None) return DwfResult::Toolkit_Usage_Error;
    return RollBack();
}

// Closes the archive even when an entry failed: that entry is rolled back and the directory is
// still written for those closed before it, while the caller gets the entry's error. After a fatal
// error the directory is left out and the file is just closed.
Result ZipArchiveWriter::CloseArchive() {
    if (file_ == nullptr) return DwfResult::Toolkit_Usage_Error;
    Result result = fatal_;
    // The result can be dropped, because a failing CloseEntry sets the state to Failed and the
    // next test picks up entryError_.
    if (result == DwfResult::Success && state_ == EntryState::Open) CloseEntry();
    if (result == DwfResult::Success && state_ == EntryState::Failed) {
        result = entryError_;
        RollBack();
    }
    if (fatal_ == DwfResult::Success) {
        const Result written = WriteDirectory();
        if (result == DwfResult::Success) result = written;
    } else if (result == DwfResult::Success) {
        result = fatal_;
    }
    // fclose writes out what is still buffered, so a full disk may show itself only here.
    if (std::fclose(file_) != 0 && result == DwfResult::Success)
        result = DwfResult::File_Write_Error;
    file_ = nullptr;
    fatal_ = DwfResult::Toolkit_Usage_Error;  // whatever comes now comes too late
    return result;
}

// Refuses an entry before anything is written. The name length has to fit a 16-bit field.
Result ZipArchiveWriter::CheckNewEntry(std::string_view name, bool encrypted) const {
    if (name.empty()) return DwfResult::Invalid_Argument_Error;
    if (name.size() > 0xFFFF || entryCount_ >= limits_.maxEntries) return DwfResult::ZipLib_Error;
    if (directory_.size() + kCentralRecordSize + name.size() > limits_.maxSize) {
        return DwfResult::ZipLib_Error;
    }
    // A plain entry with a 10-byte name at position 12 has its data start at 12 + 30 + 10 = 52.
    // Keeping this within maxSize means that later subtractions of position_ from maxSize cannot
    // wrap.
    const uint64_t dataStart =
        position_ + kLocalHeaderSize + name.size() + (encrypted ? kEncryptionHeaderSize : 0);
    if (dataStart > limits_.maxSize) return DwfResult::ZipLib_Error;
    return DwfResult::Success;
}

// Only the change from Open to Failed records an error, so the first one is kept. Dropping the
// block deflater ends its work for an entry that cannot be completed.
Result ZipArchiveWriter::Fail(Result error) {
    blocks_.reset();
    if (state_ == EntryState::Open) {
        state_ = EntryState::Failed;
        entryError_ = error;
    }
    return error;
}

// Moves back without shortening the file: the next entry or the directory overwrites the abandoned
// bytes, and WriteDirectory cuts off any that remain beyond the end.
Result ZipArchiveWriter::RollBack() {
    blocks_.reset();
    gathered_.clear();
    state_ = EntryState::None;
    entryError_ = DwfResult::Success;
    // The error flag of a failed write stays set on the FILE until it is cleared.
    std::clearerr(file_);
    return SeekTo(localHeaderOffset_);
}

// Besides moving, this supplies the positioning call that C requires between reading and writing
// on the same stream, which MoveDataForward relies on.
Result ZipArchiveWriter::SeekTo(uint64_t position) {
    if (!SeekFile(file_, position)) {
        fatal_ = DwfResult::File_Write_Error;  // where the file stands is no longer known
        return fatal_;
    }
    position_ = position;
    return DwfResult::Success;
}

Result ZipArchiveWriter::WriteRaw(const void* bytes, size_t length) {
    if (length == 0) return DwfResult::Success;
    const size_t written = std::fwrite(bytes, 1, length, file_);
    // A partial write counts too: if 100 of 400 bytes go out, position_ and fileEnd_ account for
    // those 100 and the call still fails.
    position_ += written;
    fileEnd_ = std::max(fileEnd_, position_);
    return written == length ? DwfResult::Success : DwfResult::File_Write_Error;
}

// The local header carries both sizes in its ZIP64 extra field once either passes the
// limit; the central record carries only the values that pass it.
bool ZipArchiveWriter::LocalNeedsZip64() const {
    return finalValues_ &&
           (uncompressedSize_ > limits_.zip64Above || compressedSize_ > limits_.zip64Above);
}

uint32_t ZipArchiveWriter::Saturated(uint64_t value) const {
    return value > limits_.zip64Above ? kSaturated32 : static_cast<uint32_t>(value);
}

// The ZIP64 extra field of the central record or of the local header, empty when the
// record needs none.
std::string ZipArchiveWriter::Zip64Extra(bool central) const {
    std::string values;
    if (central) {
        // The values go in the format's fixed order, and a reader tells which are present from the
        // saturated fields. Testing the field as written also covers a value of exactly
        // 0xFFFFFFFF, which a reader would take for the marker.
        if (Saturated(uncompressedSize_) == kSaturated32) Put64(values, uncompressedSize_);
        if (Saturated(compressedSize_) == kSaturated32) Put64(values, compressedSize_);
        if (Saturated(localHeaderOffset_) == kSaturated32) Put64(values, localHeaderOffset_);
    } else if (LocalNeedsZip64()) {
        Put64(values, uncompressedSize_);
        Put64(values, compressedSize_);
    }
    if (values.empty()) return values;
    std::string extra;
    Put16(extra, kZip64ExtraId);
    Put16(extra, static_cast<uint32_t>(values.size()));
    return extra + values;
}

// Version needed to extract through the extra field length, with sizes and CRC once they
// are known: the same layout in the local header and in the central record.
void ZipArchiveWriter::AppendCommonFields(std::string& out, const std::string& extra,
                                          bool central) const {
    // A local ZIP64 header saturates both sizes even if only one passes the limit, since its extra
    // field carries both. With a limit of 1000 and sizes of 5000 and 200, the local header marks
    // both and the central record only the 5000.
    const bool localZip64 = !central && !extra.empty();
    Put16(out, extra.empty() ? kZipVersion : kZip64Version);
    Put16(out, flags_);
    Put16(out, kDeflated);
    Put16(out, dosTime_);
    Put16(out, dosDate_);
    Put32(out, finalValues_ ? crc_ : 0);
    // OpenEntry writes the header before the values exist; these zeros hold the place until
    // PatchLocalHeader.
    if (!finalValues_) {
        Put32(out, 0);
        Put32(out, 0);
    } else if (localZip64) {
        Put32(out, kSaturated32);
        Put32(out, kSaturated32);
    } else {
        Put32(out, Saturated(compressedSize_));
        Put32(out, Saturated(uncompressedSize_));
    }
    Put16(out, static_cast<uint32_t>(name_.size()));
    Put16(out, static_cast<uint32_t>(extra.size()));
}

// Must run before the next OpenEntry, which overwrites the name, sizes and offset used here. The
// fixed part comes to kCentralRecordSize, 46 bytes, the figure CheckNewEntry counts on.
void ZipArchiveWriter::AppendCentralRecord() {
    const std::string extra = Zip64Extra(true);
    Put32(directory_, kCentralRecordSignature);
    Put16(directory_, kZipVersion);  // made by: upper byte 0, MS-DOS
    AppendCommonFields(directory_, extra, true);
    Put16(directory_, 0);  // comment length
    Put16(directory_, 0);  // disk number start
    Put16(directory_, 0);  // internal attributes
    Put32(directory_, kArchiveAttribute);
    Put32(directory_, Saturated(localHeaderOffset_));
    directory_ += name_;
    directory_ += extra;
}

// Makes room between the local header and the data that follows it. Chunks go from the
// end backwards, so each is read before anything is written over it.
Result ZipArchiveWriter::MoveDataForward(size_t distance) {
    // The buffer is allocated before the file is touched, so running out of memory moves nothing.
    std::vector<unsigned char> chunk;
    try {
        chunk.resize(static_cast<size_t>(std::min<uint64_t>(kMoveChunk, position_ - dataOffset_)));
    } catch (const std::bad_alloc&) {
        return DwfResult::Out_Of_Memory_Error;
    }
    if (distance > limits_.maxSize - position_) return DwfResult::ZipLib_Error;
    const uint64_t newEnd = position_ + distance;
    uint64_t end = position_;
    // With 2.5 MiB of data, the chunks start at 1.5, 0.5 and 0 MiB from dataOffset_. Each lands a
    // few bytes higher, over its own old place and bytes already moved.
    while (end > dataOffset_) {
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(chunk.size(), end - dataOffset_));
        const uint64_t start = end - count;
        Result result = SeekTo(start);
        if (result == DwfResult::Success && std::fread(chunk.data(), 1, count, file_) != count)
            result = DwfResult::File_Write_Error;
        if (result == DwfResult::Success) result = SeekTo(start + distance);
        if (result == DwfResult::Success) result = WriteRaw(chunk.data(), count);
        if (result != DwfResult::Success) return result;
        end = start;
    }
    dataOffset_ += distance;
    // The last chunk written is the one nearest the header, so the file has to be put back at the
    // end of the data for the descriptor or the next entry.
    return SeekTo(newEnd);
}

Result ZipArchiveWriter::WriteEncryptionHeader(std::string_view password) {
    unsigned char header[kEncryptionHeaderSize];
    if (!RandomBytes(header)) return DwfResult::ZipLib_Error;
    // With a data descriptor the check bytes come from the time, not from the CRC.
    header[10] = static_cast<unsigned char>(dosTime_ & 0xFF);
    // A time of 0x73D6 gives 0xD6 in byte 10 and 0x73 in byte 11.
    header[11] = static_cast<unsigned char>(dosTime_ >> 8);
    cipher_ = DWFPackage::ZipCipher(password);
    // The cipher's state advances with each byte, so the header must go through the same cipher_
    // as the data, and before it.
    cipher_.Encipher(header, sizeof header);
    // ZIP counts the encryption header as part of the compressed size.
    compressedSize_ = kEncryptionHeaderSize;
    return WriteRaw(header, sizeof header);
}

Result ZipArchiveWriter::StartDeflate() {
    // The output buffer is reset for both ways of compressing, because CloseEntry calls
    // FlushBuffer in either case. With blocks the stream has produced nothing, so that flush finds
    // zero bytes.
    const Result result = threads_ > 0 ? StartBlocks() : StartStream();
    stream_.next_out = buffer_;
    stream_.avail_out = kBufferSize;
    return result;
}

Result ZipArchiveWriter::StartStream() {
    // The stream is set up once and only reset for later entries, which saves allocating zlib's
    // tables again. The negative window size asks for raw deflate data without a zlib header, as
    // ZIP expects.
    if (!streamReady_) {
        stream_ = z_stream{};
        if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            return DwfResult::ZipLib_Error;
        }
        streamReady_ = true;
    } else if (deflateReset(&stream_) != Z_OK) {
        return DwfResult::ZipLib_Error;
    }
    return DwfResult::Success;
}

Result ZipArchiveWriter::StartBlocks() {
    try {
        blocks_.reset(new BlockDeflater(threads_, *this));
    } catch (const std::bad_alloc&) {
        return DwfResult::Out_Of_Memory_Error;
    }
    return DwfResult::Success;
}

// The last block, and with it the entry's CRC; the workers are joined before the entry
// goes on.
Result ZipArchiveWriter::FinishBlocks() {
    const Result result = blocks_->Finish();
    // Has to be read before the deflater is destroyed on the next line.
    crc_ = blocks_->Crc();
    blocks_.reset();
    return result;
}

// With Z_NO_FLUSH it returns once the input is used up, possibly leaving output in buffer_ or
// inside zlib; with Z_FINISH it goes on until the stream ends. Emptying a full buffer first keeps
// deflate from being called without output space, which would come back as an error.
Result ZipArchiveWriter::Deflate(int flush) {
    for (;;) {
        if (stream_.avail_out == 0) {
            const Result flushed = FlushBuffer();
            if (flushed != DwfResult::Success) return flushed;
        }
        const int z = deflate(&stream_, flush);
        if (z == Z_STREAM_END) return DwfResult::Success;
        if (z != Z_OK) return DwfResult::ZipLib_Error;
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0) return DwfResult::Success;
    }
}

Result ZipArchiveWriter::FlushBuffer() {
    const size_t count = kBufferSize - stream_.avail_out;
    stream_.next_out = buffer_;
    stream_.avail_out = kBufferSize;
    return WriteDeflated(buffer_, count);
}

// Enciphers the caller's buffer in place and advances the cipher, so each compressed byte must
// pass through here once and in file order.
Result ZipArchiveWriter::WriteDeflated(unsigned char* bytes, size_t count) {
    // The compressed size is smaller than the position, so this bounds both.
    if (count > limits_.maxSize - position_) return DwfResult::ZipLib_Error;
    if (flags_ & kEnciphered) cipher_.Encipher(bytes, count);
    const Result result = WriteRaw(bytes, count);
    compressedSize_ += count;
    return result;
}

// With ZIP64 in the local header, the descriptor's sizes are 64-bit too.
Result ZipArchiveWriter::WriteDataDescriptor() {
    // Asks the same question as the local header, so the two agree on the width of the sizes: 4 +
    // 4 + 4 + 4 = 16 bytes, or 4 + 4 + 8 + 8 = 24.
    const bool zip64 = LocalNeedsZip64();
    const size_t size = zip64 ? kZip64DataDescriptorSize : kDataDescriptorSize;
    if (size > limits_.maxSize - position_) return DwfResult::ZipLib_Error;
    std::string descriptor;
    Put32(descriptor, kDataDescriptorSignature);
    Put32(descriptor, crc_);
    if (zip64) {
        Put64(descriptor, compressedSize_);
        Put64(descriptor, uncompressedSize_);
    } else {
        Put32(descriptor, compressedSize_);
        Put32(descriptor, uncompressedSize_);
    }
    return WriteRaw(descriptor.data(), descriptor.size());
}

// Within the limits only the CRC and the sizes change; with ZIP64 the header is written
// whole again, its extra field in the room MoveDataForward made.
Result ZipArchiveWriter::PatchLocalHeader() {
    std::string fields;
    uint64_t offset = localHeaderOffset_;
    const std::string extra = Zip64Extra(false);
    if (extra.empty()) {
        Put32(fields, crc_);
        Put32(fields, compressedSize_);
        Put32(fields, uncompressedSize_);
        offset += kCrcFieldOffset;
    } else {
        Put32(fields, kLocalHeaderSignature);
        AppendCommonFields(fields, extra, false);
        fields += name_;
        fields += extra;
    }
    // The file returns to this position even when the patch fails, and the patch's error takes
    // precedence over one from the seek back.
    const uint64_t end = position_;
    Result result = SeekTo(offset);
    if (result == DwfResult::Success) result = WriteRaw(fields.data(), fields.size());
    const Result back = SeekTo(end);
    return result != DwfResult::Success ? result : back;
}

// If a discarded entry reached 5000 and the archive now ends at 3000, the file is cut to 3000,
// because readers look for the end record at the end of the file. The flush comes first so that
// buffered bytes are not written after the cut.
Result ZipArchiveWriter::WriteDirectory() {
    const uint64_t directoryOffset = position_;
    Result result = WriteRaw(directory_.data(), directory_.size());
    const std::string end = EndRecords(directoryOffset);
    if (result == DwfResult::Success) result = WriteRaw(end.data(), end.size());
    // A discarded entry may have reached further than the archive now does.
    if (result == DwfResult::Success && fileEnd_ > position_ &&
        (std::fflush(file_) != 0 || !TruncateFile(file_, position_))) {
        result = DwfResult::File_Write_Error;
    }
    // Swapping with an empty string releases the memory, which clear() need not do. EndRecords
    // needs the directory's size, so this comes last.
    std::string().swap(directory_);
    return result;
}

// The end record, after the ZIP64 end record and its locator when the count, the size or
// the offset of the directory passes the limits; the end record then saturates the
// fields that do not fit.
std::string ZipArchiveWriter::EndRecords(uint64_t directoryOffset) const {
    const bool zip64 = entryCount_ > limits_.zip64EntriesAbove ||
                       directory_.size() > limits_.zip64Above ||
                       directoryOffset > limits_.zip64Above;
    std::string end;
    if (zip64) {
        // Where the ZIP64 end record starts, for the locator to point at: a directory of 300 bytes
        // at 5000 gives 5300.
        const uint64_t zip64End = directoryOffset + directory_.size();
        Put32(end, kZip64EndSignature);
        Put64(end, kZip64EndRecordSize - 12);  // the size of what follows this field
        Put16(end, kZip64Version);             // made by
        Put16(end, kZip64Version);             // needed to extract
        Put32(end, 0);                         // this disk
        Put32(end, 0);                         // disk of the directory
        Put64(end, entryCount_);
        Put64(end, entryCount_);
        Put64(end, directory_.size());
        Put64(end, directoryOffset);
        Put32(end, kZip64LocatorSignature);
        Put32(end, 0);  // disk of the ZIP64 end record
        Put64(end, zip64End);
        Put32(end, 1);  // disks in all
    }
    // Each field saturates on its own: with a limit of 65535, 70000 entries are written as 0xFFFF
    // here and in full in the ZIP64 record, while a small directory size stays as it is.
    const uint32_t count = entryCount_ > limits_.zip64EntriesAbove ? kSaturated16 : entryCount_;
    Put32(end, kEndRecordSignature);
    Put16(end, 0);  // this disk
    Put16(end, 0);  // disk of the directory
    Put16(end, count);
    Put16(end, count);
    Put32(end, Saturated(directory_.size()));
    Put32(end, Saturated(directoryOffset));
    Put16(end, 0);  // comment length
    return end;
}

}  // namespace DWFWriter
