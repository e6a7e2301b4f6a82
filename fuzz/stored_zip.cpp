/*
 * Builds a ZIP archive in a string, with a package header before the first entry. One pass over
 * the entries appends each local header and its bytes to the output while collecting the matching
 * directory records aside. The directory and the end record then follow, so that the offsets they
 * carry are already known.
 */
#include "stored_zip.h"

#include <zlib.h>

#include <cstdint>

namespace PlintaryFuzz {

namespace {

// Low byte first, as ZIP wants it: 0x2821 goes out as 21 28.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The fields that the local header and the directory record share, from the version
// needed on.
std::string CommonFields(const std::string& name, const std::string& bytes) {
    std::string fields;
    Put16(fields, 20);      // version needed
    Put16(fields, 0);       // flags
    Put16(fields, 0);       // stored
    Put16(fields, 0);       // time
    // Year since 1980, month and day packed as 20 << 9 | 1 << 5 | 1, which is 0x2821.
    Put16(fields, 0x2821);  // 2000-01-01
    Put32(fields, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                              static_cast<uInt>(bytes.size()))));
    // Written twice, as the compressed and the uncompressed size, which are equal for a stored
    // entry.
    Put32(fields, static_cast<uint32_t>(bytes.size()));
    Put32(fields, static_cast<uint32_t>(bytes.size()));
    Put16(fields, static_cast<uint32_t>(name.size()));
    Put16(fields, 0);  // extra field length
    return fields;
}

}  // namespace

std::string StoredPackage(const ZipEntries& entries) {
    std::string out = "(DWF V06.00)", directory;
    for (const auto& entry : entries) {
        // Taken before the local header is appended, and counted from the start of the file. The
        // package header has 12 characters, so the first entry's offset is 12.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const std::string fields = CommonFields(entry.first, entry.second);
        Put32(out, 0x04034B50);
        out += fields + entry.first + entry.second;
        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // made by
        directory += fields;
        Put16(directory, 0);  // comment length
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += entry.first;
    }
    // Must be read before the directory is appended, since the end record gives the place where it
    // starts.
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // The count of entries on this disk and then in total, the same number in an archive of one
    // part.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

}  // namespace PlintaryFuzz
