// The directory of a ZIP archive as a reader needs it: the end record (and the ZIP64 end
// record when there is one), each central directory record with the ZIP64 extra field
// applied, and an entry's local header when its data is wanted.
//
// Bytes in front of the archive (a package's text header) are allowed: their count is
// where the directory ends minus where the end record says it ends, as unzip works it
// out. A ZIP64 end record is found through its locator whether the locator's offset
// counts those bytes or not. Memory grows with the records that are there, never with a
// count or a size that the archive declares.
#pragma once

#include "package/entry_inflater.h"
#include "package/package_handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DWFReader {

struct DirectoryEntry {
    EntryInfo info;
    uint64_t localHeader = 0;  // file offset of the entry's local header
};

// An entry's local header as the archive holds it, its ZIP64 extra field applied.
struct LocalHeader {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosDateTime = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    std::string name;         // the stored bytes
    uint64_t dataOffset = 0;  // file offset of the data that follows it
    // Bytes of the data descriptor after the data (flag bit 3), 0 without one.
    uint64_t descriptorSize = 0;
};

// The central directory's records, and how far the end record's count of them is to be
// trusted.
struct DirectoryRecords {
    std::vector<DirectoryEntry> entries;
    uint64_t countedEntries = 0;  // as the end record counts them
    // Bytes of the directory's extent that follow the last record and are none.
    uint64_t unaccountedBytes = 0;
};

class ZipDirectory {
public:
    // The entries in directory order. FILE_OPEN_Error ("not a ZIP archive") when the file
    // has no end record, Corrupt_File_Error when the directory is damaged, File_Read_Error
    // when reading fails.
    //
    // The directory is the extent that the end record's size and offset give, and every
    // record in it is read: records past the end record's count too, which a count that
    // wrapped past 65535 (or one that a writer got wrong) would otherwise lose without a
    // word. The caller learns of the disagreement from countedEntries and
    // unaccountedBytes; a directory that holds fewer records than the count is damaged.
    static DirectoryRecords Read(PackageFileSource& file, uint64_t fileSize);

    // The file offset of the entry's data, past its local header, which must be one and
    // agree with the directory on the compression method and the name's length; the data
    // must lie within the file. Corrupt_File_Error otherwise.
    static uint64_t DataOffset(PackageFileSource& file, uint64_t fileSize,
                               const DirectoryEntry& entry);

    // The local header at the entry's offset, whatever it says: Corrupt_File_Error only
    // when no local header can be read there.
    static LocalHeader ReadLocalHeader(PackageFileSource& file, uint64_t fileSize,
                                       const DirectoryEntry& entry);
};

}  // namespace DWFReader
