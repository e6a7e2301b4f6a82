/*
 * Gives reads at any offset over an inflater that only moves forward. Read keeps the first failure
 * and passes the work to ReadAt, which goes on from the inflater's position, skips ahead, or has
 * Restart begin the entry again. All readers share that one position, so alternating between
 * distant offsets inflates the same data repeatedly.
 */
#include "package/file_decompressor.h"

#include "util/dwf_error.h"

#include <algorithm>
#include <new>
#include <utility>

namespace DWFReader {

using DWF::DwfResult;

FileDecompressor::FileDecompressor(std::shared_ptr<const PackageHandle> package,
                                   const EntryInfo& entry, uint64_t dataOffset,
                                   std::string password)
    : package_(std::move(package)),
      entry_(entry),
      dataOffset_(dataOffset),
      password_(std::move(password)) {}

FileDecompressor::~FileDecompressor() = default;

size_t FileDecompressor::Read(void* buffer, uint64_t offset, size_t count) {
    if (failure_.Failed()) throw failure_;
    try {
        return ReadAt(static_cast<unsigned char*>(buffer), offset, count);
    } catch (const DWF::DwfError& error) {
        failure_ = error;
        // The inflater refers to the source, so it goes first.
        inflater_.reset();
        source_.reset();
        throw;
    }
}

size_t FileDecompressor::ReadAt(unsigned char* buffer, uint64_t offset, size_t count) {
    if (count == 0 || offset >= entry_.uncompressedSize) return 0;
    // With 5000 bytes produced, a read at 5000 goes on, while one at 3000 starts over and drops
    // 3000 bytes first.
    if (!inflater_ || offset < inflater_->Produced()) Restart();
    // Bytes before the offset are inflated into the caller's buffer and dropped.
    while (inflater_->Produced() < offset) {
        // A gap of 1000 with a count of 400 is skipped in steps of at most 400, 400 and 200, never
        // past the buffer or the offset.
        const uint64_t gap = offset - inflater_->Produced();
        if (inflater_->Produce(buffer, static_cast<size_t>(std::min<uint64_t>(gap, count))) == 0) {
            return 0;
        }
    }
    size_t delivered = 0;
    while (delivered < count) {
        const size_t n = inflater_->Produce(buffer + delivered, count - delivered);
        if (n == 0) break;
        delivered += n;
    }
    return delivered;
}

void FileDecompressor::Restart() {
    inflater_.reset();
    if (!source_) {
        source_.reset(new (std::nothrow) PackageFileSource(*package_));
        if (!source_) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
    source_->Rewind(dataOffset_);
    inflater_.reset(new (std::nothrow) EntryInflater(entry_, *source_, password_));
    if (!inflater_) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
}

}  // namespace DWFReader
