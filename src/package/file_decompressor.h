// Reads one entry straight from the package file, through the reader's shared handle, for
// the entry streams (ChildStream), which may outlive the reader: the decompressor keeps the
// handle. The streams over one entry share one decompressor: a read
// where the last one stopped goes on from there, a read behind that point starts the
// entry again, so memory stays that of one EntryInflater whatever the entry's size.
#pragma once

#include "package/entry_inflater.h"
#include "package/package_handle.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace DWFReader {

// The lock of a package's decompressors (PackageHandle::DecompressorLock), held around
// every read through one and around making and releasing one: the reader and the streams
// over an entry share its decompressor, whose state and reference count are not atomic.
// Each package opened has its own, so readers of different packages, or different readers
// of one, never wait for each other. The package file's reads need no lock.

class FileDecompressor : public DWFUtil::RefCount {
public:
    // dataOffset is the file position of the entry's compressed data (of its encryption
    // header, when it is enciphered). Nothing is allocated before the first read.
    FileDecompressor(std::shared_ptr<const PackageHandle> package, const EntryInfo& entry,
                     uint64_t dataOffset, std::string password);
    ~FileDecompressor() override;
    FileDecompressor(const FileDecompressor&) = delete;
    FileDecompressor& operator=(const FileDecompressor&) = delete;

    // Copies up to count uncompressed bytes from offset on into buffer and answers how
    // many; fewer only at the end of the entry. To be called with the package's
    // DecompressorLock() held. Fails with File_Read_Error for the package file, or with
    // the codes of EntryInflater::Produce; after a failure every read fails with that code.
    size_t Read(void* buffer, uint64_t offset, size_t count);

    // The code the reads fail with; Success while they do not.
    const DWF::DwfError& Failure() const { return failure_; }

    // The package it reads, whose lock guards it.
    const std::shared_ptr<const PackageHandle>& Package() const { return package_; }

private:
    size_t ReadAt(unsigned char* buffer, uint64_t offset, size_t count);
    void Restart();

    std::shared_ptr<const PackageHandle> package_;
    EntryInfo entry_;
    uint64_t dataOffset_;
    std::string password_;
    std::unique_ptr<PackageFileSource> source_;
    std::unique_ptr<EntryInflater> inflater_;
    DWF::DwfError failure_;
};

}  // namespace DWFReader
