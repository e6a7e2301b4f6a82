// An archive assembled from the entries of other archives, each copied as its compressed
// bytes: its local header as written, its data and its data descriptor, none of it
// inflated. Only the central directory and the end record are written anew, the
// directory's records made from the local headers the way the package writer makes them.
//
// The sizes and offsets are 32-bit and the entry count 16-bit, as the package writer's
// are: an archive that would pass them fails with ZipLib_Error instead of being written
// wrong.
#pragma once

#include "package/package_handle.h"
#include "package/zip_directory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DWFWriter {

// An archive opened for its entries to be copied: the handle, the directory and every
// entry's local header, each checked to be one that agrees with the directory (DataOffset).
// Nothing is inflated.
struct CopySource {
    std::shared_ptr<const DWFReader::PackageHandle> file;
    std::vector<DWFReader::DirectoryEntry> entries;
    std::vector<DWFReader::LocalHeader> localHeaders;  // one per entry

    // FILE_OPEN_Error, Corrupt_File_Error or File_Read_Error as the reader gives them.
    static CopySource Open(const DWFUtil::String& path);
    // The entry's index, by its name as the reader compares names; -1 when there is none.
    long Find(const std::string& name) const;
};

class ZipEntryCopier {
public:
    // Takes the bytes in order; throws whatever stops the writing.
    using Sink = std::function<void(const unsigned char* bytes, size_t size)>;
    // Told of the bytes written so far after each chunk.
    using Progress = std::function<void(uint64_t written)>;

    explicit ZipEntryCopier(Sink sink, Progress progress = Progress());

    // The bytes in front of the archive (a package's text header).
    void WritePrefix(const unsigned char* bytes, size_t size);
    // The source's entry at the index, as it is there.
    void Copy(const CopySource& source, size_t index);
    // The central directory and the end record.
    void Finish();

    uint64_t Written() const { return written_; }

private:
    void Write(const unsigned char* bytes, size_t size);
    void CopyRange(const DWFReader::PackageHandle& file, uint64_t from, uint64_t size);
    void AppendCentralRecord(const std::string& localHeader, const DWFReader::DirectoryEntry& entry,
                             const std::string& name, uint64_t offset);

    Sink sink_;
    Progress progress_;
    std::string directory_;
    uint32_t entryCount_ = 0;
    uint64_t written_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace DWFWriter
