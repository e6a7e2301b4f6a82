// The ZIP layer of a package file: the 12-byte package header, then one deflated entry
// after another, the central directory and the end record. Entries are streamed through
// one 16 KiB buffer and their local headers patched in place afterwards, so memory does
// not grow with the size of an entry; only the central directory is kept in memory.
//
// With PLINTARY_THREADS set to 1 or more (read when the archive is opened), entries are
// deflated in blocks by a BlockDeflater with that many workers, which the entry makes and
// joins again by the time it is closed or discarded; unset, each entry is one deflate
// stream on the calling thread. An entry of up to one block is the same stream either way.
//
// Every offset in the archive is a position in the whole file, header included. ZIP64
// records are written only where a size, an offset or the entry count needs them, so an
// archive within the 32-bit sizes and the 16-bit count is the same bytes it always was.
// An entry that closes past the 32-bit sizes has its data moved forward once, to make
// room for the ZIP64 extra field in its local header.
#pragma once

#include "package/block_deflater.h"
#include "package/zip_cipher.h"
#include "util/dwf_result.h"
#include "util/string.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace DWFWriter {

struct ZipLimits {
    // Largest size or offset the archive takes, and largest entry count: past them an
    // entry fails. Tests pass smaller ones to reach that without writing gigabytes.
    uint64_t maxSize = uint64_t(INT64_MAX);
    uint32_t maxEntries = 0xFFFFFFFEu;
    // Largest size or offset, and largest entry count, written without ZIP64 records (the
    // all-ones values mean "see the ZIP64 record"). Tests lower them in the same way.
    uint64_t zip64Above = 0xFFFFFFFEu;
    uint32_t zip64EntriesAbove = 0xFFFEu;
};

class ZipArchiveWriter final : private DeflatedSink {
public:
    using Result = DWF::DwfResult::Enum;

    // Creates or truncates the file and writes the header "(DWF Vxx.yy)" for the version
    // (600 gives "(DWF V06.00)"). Null when the file cannot be made or the header written;
    // throws Out_Of_Memory_Error when the writer cannot be made.
    static std::unique_ptr<ZipArchiveWriter> Open(const DWFUtil::String& path, uint32_t version,
                                                  const ZipLimits& limits = ZipLimits());

    // Closes the file as far as it got when CloseArchive was not called.
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // The results are Success, File_Write_Error for I/O failures, ZipLib_Error for deflate
    // failures and the format's limits, Toolkit_Usage_Error for calls out of order.
    //
    // A non-empty password enciphers the entry with traditional ZIP encryption. An entry
    // still open is closed first.
    Result OpenEntry(std::string_view utf8Name, std::string_view password);
    // After a failure the entry stays open but refuses data: discard it.
    Result WriteEntryData(const void* bytes, size_t length);
    Result CloseEntry();
    // Takes the open entry out again: the next entry, or the directory, is written over it.
    Result DiscardEntry();
    // Closes an open entry (a failed one is discarded), writes the directory and the end
    // record and closes the file, in every case. Every call after it is refused.
    Result CloseArchive();

    bool IsEntryOpen() const { return state_ != EntryState::None; }
    uint32_t EntryCount() const { return entryCount_; }
    uint32_t EntriesLeft() const { return limits_.maxEntries - entryCount_; }
    // Of the open entry, or of the last one closed.
    uint64_t LocalHeaderOffset() const { return localHeaderOffset_; }
    uint64_t DataOffset() const { return dataOffset_; }
    uint64_t UncompressedSize() const { return uncompressedSize_; }
    uint64_t CompressedSize() const { return compressedSize_; }

private:
    enum class EntryState { None, Open, Failed };
    static constexpr size_t kBufferSize = 16384;
    static constexpr size_t kGatherSize = 16384;

    ZipArchiveWriter(FILE* file, const ZipLimits& limits, unsigned threads);

    Result CheckNewEntry(std::string_view name, bool encrypted) const;
    Result Fail(Result error);
    Result RollBack();
    Result CompressGathered();
    Result Compress(const unsigned char* bytes, size_t length);
    Result SeekTo(uint64_t position);
    Result WriteRaw(const void* bytes, size_t length);
    bool LocalNeedsZip64() const;
    uint32_t Saturated(uint64_t value) const;
    std::string Zip64Extra(bool central) const;
    void AppendCommonFields(std::string& out, const std::string& extra, bool central) const;
    void AppendCentralRecord();
    Result MoveDataForward(size_t distance);
    Result WriteEncryptionHeader(std::string_view password);
    Result StartDeflate();
    Result StartStream();
    Result StartBlocks();
    Result Deflate(int flush);
    Result FlushBuffer();
    Result WriteDeflated(unsigned char* bytes, size_t count) override;
    Result FinishBlocks();
    Result WriteDataDescriptor();
    Result PatchLocalHeader();
    Result WriteDirectory();
    std::string EndRecords(uint64_t directoryOffset) const;

    FILE* file_;
    ZipLimits limits_;
    unsigned threads_;  // 0: one deflate stream per entry
    std::string directory_;
    std::string gathered_;  // small writes not yet compressed
    uint32_t entryCount_ = 0;
    uint64_t position_ = 0;
    uint64_t fileEnd_ = 0;  // beyond position_ when a discarded entry left bytes behind
    Result fatal_ = DWF::DwfResult::Success;

    EntryState state_ = EntryState::None;
    Result entryError_ = DWF::DwfResult::Success;
    std::string name_;
    uint16_t flags_ = 0;
    uint16_t dosTime_ = 0;
    uint16_t dosDate_ = 0;
    uint32_t crc_ = 0;
    uint64_t localHeaderOffset_ = 0;
    uint64_t dataOffset_ = 0;
    uint64_t uncompressedSize_ = 0;
    uint64_t compressedSize_ = 0;
    bool finalValues_ = false;  // the sizes and CRC are known, once the data is written
    DWFPackage::ZipCipher cipher_;

    z_stream stream_{};
    bool streamReady_ = false;
    std::unique_ptr<BlockDeflater> blocks_;  // the open entry's, when threads_ is set
    unsigned char buffer_[kBufferSize];
};

}  // namespace DWFWriter
