/*
 * Builds the package front to back, with position_ tracking where the next byte of the file goes.
 * Entry data is gathered, compressed by one zlib stream or by a block deflater, enciphered when a
 * password was given, and written through WriteRaw. Closing an entry goes back to fill in its
 * local header and only then adds its record to the directory kept in memory. Errors come in two
 * grades: entryError_ spoils just the open entry, which can be rolled back, while fatal_ makes
 * later calls refuse to work.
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
constexpr uint16_t kZipVersion = 20;  // 2.0: deflate and traditional encryption
constexpr uint32_t kArchiveAttribute = 0x20;
constexpr size_t kLocalHeaderSize = 30;
// Signature 4, version 2, flags 2, method 2, time 2 and date 2 bytes come before the CRC, hence
// 14. PatchLocalHeader relies on this matching AppendCommonFields.
constexpr size_t kCrcFieldOffset = 14;
constexpr size_t kCentralRecordSize = 46;
constexpr size_t kEncryptionRandomBytes = 10;
constexpr size_t kDataDescriptorSize = 16;

#if defined(_WIN32)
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
bool TruncateFile(FILE* file, uint64_t size) {
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}
bool LocalTime(std::time_t now, std::tm& out) { return localtime_r(&now, &out) != nullptr; }
#endif

void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint64_t value) {
    Put16(out, static_cast<uint32_t>(value & 0xFFFF));
    Put16(out, static_cast<uint32_t>((value >> 16) & 0xFFFF));
}

struct DosStamp {
    uint16_t time;
    uint16_t date;
};

// Packs local time into DOS fields: 13:45:31 gives 13 * 2048 + 45 * 32 + 15 = 28079, since seconds
// are kept in steps of two. The year has seven bits counted from 1980, so it is clamped to
// 1980..2107.
DosStamp DosStampNow() {
    std::tm local{};
    if (!LocalTime(std::time(nullptr), local)) return {0, (1 << 5) | 1};  // 1980-01-01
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
    if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY) return false;
    // Four bytes of Data1, two of Data2 and the last four of Data4 fill exactly the ten bytes of
    // out.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(uuid.Data1 >> (8 * i));
    out[4] = static_cast<unsigned char>(uuid.Data2);
    out[5] = static_cast<unsigned char>(uuid.Data2 >> 8);
    std::memcpy(out + 6, uuid.Data4 + 4, 4);  // Data3 and Data4[0] carry fixed version bits
    return true;
}

}  // namespace

std::unique_ptr<ZipArchiveWriter> ZipArchiveWriter::Open(const DWFUtil::String& path,
                                                         uint32_t version,
                                                         const ZipLimits& limits) {
    char header[32];
    const int length =
        std::snprintf(header, sizeof header, "(DWF V%02u.%02u)",
                      static_cast<unsigned>(version / 100), static_cast<unsigned>(version % 100));
    // Version 600 gives 12 characters, but 10000 would give "100.00" and 13. Such a version is
    // turned down here, before an existing file at the path is truncated.
    if (length != static_cast<int>(kPackageHeaderSize)) return nullptr;

    FILE* file = DWFUtil::OpenFile(path, "w+b");
    if (file == nullptr) return nullptr;
    std::unique_ptr<ZipArchiveWriter> archive(
        new (std::nothrow) ZipArchiveWriter(file, limits, DWFUtil::ThreadsSetting()));
    if (!archive) {
        // No writer owns the file yet, so it is closed by hand; once the writer exists, its
        // destructor does that, also on the early return below.
        std::fclose(file);
        throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
    if (archive->WriteRaw(header, kPackageHeaderSize) != DwfResult::Success) return nullptr;
    return archive;
}

ZipArchiveWriter::ZipArchiveWriter(FILE* file, const ZipLimits& limits, unsigned threads)
    : file_(file), threads_(threads) {
    // Caps the caller's limits at what 32-bit sizes and a 16-bit count can hold, so the narrowing
    // in Put32 and Put16 loses nothing.
    limits_.maxSize = std::min<uint64_t>(limits.maxSize, 0xFFFFFFFFu);
    limits_.maxEntries = std::min<uint32_t>(limits.maxEntries, 0xFFFFu);
}

ZipArchiveWriter::~ZipArchiveWriter() {
    // The block deflater writes into this object, so it has to go before the file is closed.
    blocks_.reset();
    if (streamReady_) deflateEnd(&stream_);
    if (file_ != nullptr) std::fclose(file_);
}

// An open entry is closed first, but a failed one is not dropped silently: CloseEntry returns its
// error, and the caller has to discard it before a new entry can start.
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
    flags_ = encrypted ? (kEnciphered | kHasDataDescriptor) : 0;
    dosTime_ = stamp.time;
    dosDate_ = stamp.date;
    crc_ = 0;
    uncompressedSize_ = 0;
    compressedSize_ = 0;
    // RollBack returns to this offset, so it is taken before the first header byte is written.
    localHeaderOffset_ = position_;
    state_ = EntryState::Open;

    std::string header;
    Put32(header, kLocalHeaderSignature);
    AppendCommonFields(header, false);  // patched when the entry closes
    header += name_;
    result = WriteRaw(header.data(), header.size());
    // For an enciphered entry this is where the encryption header starts, not the first compressed
    // byte.
    dataOffset_ = position_;
    if (result == DwfResult::Success && encrypted) result = WriteEncryptionHeader(password);
    if (result == DwfResult::Success) result = StartDeflate();
    // The caller gets the original error; if the seek back fails as well, fatal_ holds that for
    // the next call.
    if (result != DwfResult::Success) RollBack();
    return result;
}

Result ZipArchiveWriter::WriteEntryData(const void* bytes, size_t length) {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ == EntryState::None) return DwfResult::Toolkit_Usage_Error;
    if (state_ == EntryState::Failed) return entryError_;
    if (bytes == nullptr && length > 0) return Fail(DwfResult::Invalid_Argument_Error);
    // The bytes compressed and gathered so far never exceed maxSize, so the subtraction cannot
    // wrap. With a limit of 100, 60 compressed and 30 gathered, 10 more bytes pass and 11 fail.
    if (length > limits_.maxSize - uncompressedSize_ - gathered_.size())
        return Fail(DwfResult::ZipLib_Error);

    // XML arrives a few bytes at a time; compressing such pieces one by one would cost a
    // deflate and a CRC call each, so small writes are gathered first.
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    if (gathered_.size() + length <= kGatherSize) {
        gathered_.append(reinterpret_cast<const char*>(data), length);
        return DwfResult::Success;
    }
    // Gathered bytes came earlier and must be compressed first to keep the order. With 16000
    // gathered, a write of 500 compresses the 16000 and starts a new gathering with the 500; a
    // write of 20000 goes straight to Compress after them.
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

Result ZipArchiveWriter::Compress(const unsigned char* next, size_t length) {
    // In block mode the CRC is not updated here; FinishBlocks fetches it at the end.
    if (blocks_) {
        const Result result = blocks_->Write(next, length);
        if (result != DwfResult::Success) return Fail(result);
        uncompressedSize_ += length;
        return DwfResult::Success;
    }
    while (length > 0) {
        // zlib counts input in uInt, which can be narrower than size_t, so a large write is fed in
        // slices.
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

// Each step needs the one before: the remaining input must be compressed before the stream is
// finished, and the sizes are final only after the last flush. Any failure leaves the entry in the
// Failed state with no directory record.
Result ZipArchiveWriter::CloseEntry() {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ == EntryState::None) return DwfResult::Toolkit_Usage_Error;
    if (state_ == EntryState::Failed) return entryError_;

    Result result = CompressGathered();
    if (result == DwfResult::Success) result = blocks_ ? FinishBlocks() : Deflate(Z_FINISH);
    // In block mode the buffer was never filled, so this writes zero bytes.
    if (result == DwfResult::Success) result = FlushBuffer();
    if (result == DwfResult::Success && (flags_ & kHasDataDescriptor)) {
        result = WriteDataDescriptor();
    }
    if (result == DwfResult::Success) result = PatchLocalHeader();
    if (result != DwfResult::Success) return Fail(result);

    AppendCentralRecord();
    ++entryCount_;
    state_ = EntryState::None;
    return DwfResult::Success;
}

// Works on a failed entry as well as an open one, and is the way to go on with the archive after a
// failure.
Result ZipArchiveWriter::DiscardEntry() {
    if (fatal_ != DwfResult::Success) return fatal_;
    if (state_ == EntryState::None) return DwfResult::Toolkit_Usage_Error;
    return RollBack();
}

Result ZipArchiveWriter::CloseArchive() {
    if (file_ == nullptr) return DwfResult::Toolkit_Usage_Error;
    Result result = fatal_;
    // The result can be ignored because a failed close sets state_ to Failed, which the next test
    // picks up.
    if (result == DwfResult::Success && state_ == EntryState::Open) CloseEntry();
    if (result == DwfResult::Success && state_ == EntryState::Failed) {
        result = entryError_;
        RollBack();
    }
    if (fatal_ == DwfResult::Success) {
        // The directory is written even when the last entry failed, so the entries closed before
        // it stay listed. The first error is still the one returned.
        const Result written = WriteDirectory();
        if (result == DwfResult::Success) result = written;
    } else if (result == DwfResult::Success) {
        result = fatal_;
    }
    // Buffered bytes may reach the disk only now, so a failed close counts as a write error.
    if (std::fclose(file_) != 0 && result == DwfResult::Success)
        result = DwfResult::File_Write_Error;
    file_ = nullptr;
    fatal_ = DwfResult::Toolkit_Usage_Error;  // whatever comes now comes too late
    return result;
}

Result ZipArchiveWriter::CheckNewEntry(std::string_view name, bool encrypted) const {
    if (name.empty()) return DwfResult::Invalid_Argument_Error;
    if (name.size() > 0xFFFF || entryCount_ >= limits_.maxEntries) return DwfResult::ZipLib_Error;
    // Counts the record this entry will add when it closes, so the directory size still fits its
    // field in the end record.
    if (directory_.size() + kCentralRecordSize + name.size() > limits_.maxSize) {
        return DwfResult::ZipLib_Error;
    }
    // A plain first entry with an 8-byte name has its data at 12 + 30 + 8 = 50. Requiring this to
    // be within maxSize keeps the later subtractions of position_ from wrapping.
    const uint64_t dataStart =
        position_ + kLocalHeaderSize + name.size() + (encrypted ? kEncryptionHeaderSize : 0);
    if (dataStart > limits_.maxSize) return DwfResult::ZipLib_Error;
    return DwfResult::Success;
}

Result ZipArchiveWriter::Fail(Result error) {
    blocks_.reset();
    // Only an open entry changes state, so the first error is kept and later calls return it.
    if (state_ == EntryState::Open) {
        state_ = EntryState::Failed;
        entryError_ = error;
    }
    return error;
}

// Moves back without shortening the file: what comes next overwrites the discarded bytes, and
// WriteDirectory cuts off any that stick out. The stream's error flag is cleared so that an
// earlier failed write does not linger.
Result ZipArchiveWriter::RollBack() {
    blocks_.reset();
    gathered_.clear();
    state_ = EntryState::None;
    entryError_ = DwfResult::Success;
    std::clearerr(file_);
    return SeekTo(localHeaderOffset_);
}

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
    // A short write still advances position_ by what was taken, so fileEnd_ also covers partly
    // written data.
    position_ += written;
    fileEnd_ = std::max(fileEnd_, position_);
    return written == length ? DwfResult::Success : DwfResult::File_Write_Error;
}

// Version needed to extract through the extra field length: the same in the local header
// and in the central record.
void ZipArchiveWriter::AppendCommonFields(std::string& out, bool finalValues) const {
    Put16(out, kZipVersion);
    Put16(out, flags_);
    Put16(out, kDeflated);
    Put16(out, dosTime_);
    Put16(out, dosDate_);
    Put32(out, finalValues ? crc_ : 0);
    Put32(out, finalValues ? compressedSize_ : 0);
    Put32(out, finalValues ? uncompressedSize_ : 0);
    Put16(out, static_cast<uint32_t>(name_.size()));
    Put16(out, 0);
}

// The record is 46 bytes before the name: 4 + 2, the 26 common bytes, three 16-bit fields and two
// 32-bit ones. It uses the open entry's members, so it must run before the next OpenEntry replaces
// them.
void ZipArchiveWriter::AppendCentralRecord() {
    Put32(directory_, kCentralRecordSignature);
    Put16(directory_, kZipVersion);  // made by: upper byte 0, MS-DOS
    AppendCommonFields(directory_, true);
    Put16(directory_, 0);  // comment length
    Put16(directory_, 0);  // disk number start
    Put16(directory_, 0);  // internal attributes
    Put32(directory_, kArchiveAttribute);
    Put32(directory_, localHeaderOffset_);
    directory_ += name_;
}

Result ZipArchiveWriter::WriteEncryptionHeader(std::string_view password) {
    unsigned char header[kEncryptionHeaderSize];
    if (!RandomBytes(header)) return DwfResult::ZipLib_Error;
    // With a data descriptor the check bytes come from the time, not from the CRC.
    header[10] = static_cast<unsigned char>(dosTime_ & 0xFF);
    // A time of 28079 is 0x6DAF, so the last two bytes are 0xAF and 0x6D before enciphering.
    header[11] = static_cast<unsigned char>(dosTime_ >> 8);
    // A new cipher for each entry starts from the password alone. Its state then runs on from this
    // header into the data, so the header has to be enciphered first.
    cipher_ = DWFPackage::ZipCipher(password);
    cipher_.Encipher(header, sizeof header);
    // ZIP counts the encryption header as part of the compressed size.
    compressedSize_ = kEncryptionHeaderSize;
    return WriteRaw(header, sizeof header);
}

Result ZipArchiveWriter::StartDeflate() {
    const Result result = threads_ > 0 ? StartBlocks() : StartStream();
    // Set after the start calls, because the first StartStream clears the whole stream_, output
    // pointers included.
    stream_.next_out = buffer_;
    stream_.avail_out = kBufferSize;
    return result;
}

Result ZipArchiveWriter::StartStream() {
    if (!streamReady_) {
        stream_ = z_stream{};
        // Negative window bits select raw deflate without the zlib wrapper, as ZIP entries need.
        // The stream is set up once and only reset for later entries, which reuses its memory.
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
    crc_ = blocks_->Crc();
    blocks_.reset();
    return result;
}

// With Z_NO_FLUSH it runs until the input is used up, though zlib may hold output back; with
// Z_FINISH it runs until the stream ends. The buffer is emptied before each call because deflate
// without output space can return Z_BUF_ERROR, which would count as a failure here.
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
    // With 384 bytes still free, 16384 - 384 = 16000 are written.
    const size_t count = kBufferSize - stream_.avail_out;
    stream_.next_out = buffer_;
    stream_.avail_out = kBufferSize;
    return WriteDeflated(buffer_, count);
}

Result ZipArchiveWriter::WriteDeflated(unsigned char* bytes, size_t count) {
    // The compressed size is smaller than the position, so this bounds both.
    if (count > limits_.maxSize - position_) return DwfResult::ZipLib_Error;
    // Enciphers in the caller's buffer, and the cipher state depends on all earlier bytes, so
    // compressed data has to arrive here in file order.
    if (flags_ & kEnciphered) cipher_.Encipher(bytes, count);
    const Result result = WriteRaw(bytes, count);
    compressedSize_ += count;
    return result;
}

Result ZipArchiveWriter::WriteDataDescriptor() {
    if (kDataDescriptorSize > limits_.maxSize - position_) return DwfResult::ZipLib_Error;
    std::string descriptor;
    Put32(descriptor, kDataDescriptorSignature);
    Put32(descriptor, crc_);
    Put32(descriptor, compressedSize_);
    Put32(descriptor, uncompressedSize_);
    return WriteRaw(descriptor.data(), descriptor.size());
}

Result ZipArchiveWriter::PatchLocalHeader() {
    std::string fields;
    Put32(fields, crc_);
    Put32(fields, compressedSize_);
    Put32(fields, uncompressedSize_);
    const uint64_t end = position_;
    Result result = SeekTo(localHeaderOffset_ + kCrcFieldOffset);
    if (result == DwfResult::Success) result = WriteRaw(fields.data(), fields.size());
    // Seeks back even after a failed write, so position_ is at the entry's end again; if this seek
    // fails, fatal_ is set.
    const Result back = SeekTo(end);
    return result != DwfResult::Success ? result : back;
}

Result ZipArchiveWriter::WriteDirectory() {
    const uint64_t directoryOffset = position_;
    Result result = WriteRaw(directory_.data(), directory_.size());
    std::string end;
    Put32(end, kEndRecordSignature);
    Put16(end, 0);  // this disk
    Put16(end, 0);  // disk of the directory
    Put16(end, entryCount_);
    Put16(end, entryCount_);
    Put32(end, directory_.size());
    Put32(end, directoryOffset);
    Put16(end, 0);  // comment length
    if (result == DwfResult::Success) result = WriteRaw(end.data(), end.size());
    // A discarded entry may have reached further than the archive now does.
    if (result == DwfResult::Success && fileEnd_ > position_ &&
        (std::fflush(file_) != 0 || !TruncateFile(file_, position_))) {
        result = DwfResult::File_Write_Error;
    }
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(directory_);
    return result;
}

}  // namespace DWFWriter
