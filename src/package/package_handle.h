// The package file as the reader holds it: opened once, its size taken from that handle,
// and every byte read through it at an explicit offset (Platform::ReadOnlyFile). The
// directory, the local headers, the entries and the header at the start of the file all
// come from the one file that was opened, so a reader sees one package from start to end
// even when another package is renamed over its path or the path is deleted meanwhile.
//
// The handle is shared: the reader and each entry stream it hands out hold it, and it is
// closed when the last of them goes. Its reads keep no position, so they need no lock; it
// carries the lock of its reader's decompressors (file_decompressor.h).
#pragma once

#include "package/entry_inflater.h"
#include "platform/read_only_file.h"
#include "util/string.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace DWFReader {

class PackageHandle {
public:
    // FILE_OPEN_Error naming the path and the reason when it is not a regular file that
    // can be read.
    static std::shared_ptr<const PackageHandle> Open(const DWFUtil::String& path);

    PackageHandle(const PackageHandle&) = delete;
    PackageHandle& operator=(const PackageHandle&) = delete;

    // The file's size when it was opened; no read goes past it.
    uint64_t Size() const { return size_; }

    // Up to count bytes from the offset on; fewer only at the size. File_Read_Error when
    // the system's read fails.
    size_t ReadAt(uint64_t offset, unsigned char* buffer, size_t count) const;

    // The lock of the decompressors of the entries read from this handle.
    std::mutex& DecompressorLock() const { return decompressorLock_; }

private:
    PackageHandle() = default;

    Platform::ReadOnlyFile file_;
    uint64_t size_ = 0;
    mutable std::mutex decompressorLock_;
};

// The package file read front to back from a position, on the shared handle: an entry's
// compressed data, or the directory's records. The handle must outlive the source.
class PackageFileSource final : public CompressedSource {
public:
    explicit PackageFileSource(const PackageHandle& file) : file_(file) {}

    // Goes to the file position.
    void Rewind(uint64_t offset) { position_ = offset; }
    // File_Read_Error when a read fails.
    size_t Read(unsigned char* buffer, size_t capacity) override;

private:
    const PackageHandle& file_;
    uint64_t position_ = 0;
};

}  // namespace DWFReader
