// Reads one entry straight from the package file, on a file handle of its own, for the
// entry streams (ChildStream). The streams over one entry share one decompressor: a read
// where the last one stopped goes on from there, a read behind that point starts the
// entry again, so memory stays that of one EntryInflater whatever the entry's size.
#pragma once

#include "package/entry_inflater.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace DWFReader {

// The process-wide reader lock, held around every read through a decompressor and around
// making and releasing one.
std::mutex& ReaderLock();

class FileDecompressor : public DWFUtil::RefCount {
public:
    // dataOffset is the file position of the entry's compressed data (of its encryption
    // header, when it is enciphered). Nothing is opened or allocated before the first read.
    FileDecompressor(const DWFUtil::String& packagePath, const EntryInfo& entry,
                     uint64_t dataOffset, std::string password);
    ~FileDecompressor() override;
    FileDecompressor(const FileDecompressor&) = delete;
    FileDecompressor& operator=(const FileDecompressor&) = delete;

    // Copies up to count uncompressed bytes from offset on into buffer and answers how
    // many; fewer only at the end of the entry. To be called with ReaderLock() held.
    // Fails with FILE_OPEN_Error or File_Read_Error for the package file, or with the
    // codes of EntryInflater::Produce; after a failure every read fails with that code.
    size_t Read(void* buffer, uint64_t offset, size_t count);

    // The code the reads fail with; Success while they do not.
    const DWF::DwfError& Failure() const { return failure_; }

private:
    size_t ReadAt(unsigned char* buffer, uint64_t offset, size_t count);
    void Restart();

    DWFUtil::String packagePath_;
    EntryInfo entry_;
    uint64_t dataOffset_;
    std::string password_;
    std::unique_ptr<PackageFileSource> source_;
    std::unique_ptr<EntryInflater> inflater_;
    DWF::DwfError failure_;
};

}  // namespace DWFReader
