// The uncompressed bytes of one archive entry: deciphered when the entry is enciphered
// (traditional ZIP encryption), inflated when it is deflated, copied when it is stored.
//
// Memory stays bounded whatever the directory claims: one 64 KiB input buffer and zlib's
// window, nothing sized by a declared size. Output stops at the entry's declared size,
// and the entry counts as complete only when its compressed data ends there too and the
// CRC-32 of the output matches the directory's. The check runs before the last bytes are
// handed out, so whoever gets the whole entry gets it verified.
#pragma once

#include "package/zip_cipher.h"
#include "package/zip_format.h"
#include "util/dwf_error.h"

#include "util/dwf_result.h"
#include "util/string.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace DWFReader {

// What the archive directory says about one entry.
struct EntryInfo {
    DWFUtil::String name;  // as stored
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosDateTime = 0;  // MS-DOS date in the high 16 bits, time in the low 16
    uint32_t crc = 0;
    uint64_t compressedSize = 0;  // the encryption header included
    uint64_t uncompressedSize = 0;

    bool IsEnciphered() const { return (flags & DWFPackage::kEnciphered) != 0; }
};

// Where an entry's compressed bytes come from, from the first on.
class CompressedSource {
public:
    virtual ~CompressedSource() = default;
    // Up to capacity further bytes; 0 when there are no more. Read failures are thrown.
    virtual size_t Read(unsigned char* buffer, size_t capacity) = 0;
};

class EntryInflater {
public:
    // Unsupported_File_Type_Error unless the entry is stored or deflated, with at most
    // traditional encryption.
    static void CheckSupported(const EntryInfo& entry);

    // The source and the entry must outlive the inflater. An enciphered entry needs the
    // password (its UTF-8 bytes).
    EntryInflater(const EntryInfo& entry, CompressedSource& source, std::string password);
    ~EntryInflater();
    EntryInflater(const EntryInflater&) = delete;
    EntryInflater& operator=(const EntryInflater&) = delete;

    // Up to count (> 0) next bytes of the entry; 0 once the entry is complete. Fails with
    // Bad_Password_Error (no or a wrong password), Corrupt_File_Error (data that ends
    // early, runs long or does not match the CRC-32), ZipLib_Error (deflate data that
    // does not inflate), Out_Of_Memory_Error, or the source's failure; after a failure
    // every call fails with the same code.
    size_t Produce(unsigned char* buffer, size_t count);

    uint64_t Produced() const { return produced_; }

private:
    size_t Step(unsigned char* buffer, size_t count);
    void Start();
    void ReadEncryptionHeader();
    void RefillInput();
    size_t CopyStored(unsigned char* buffer, size_t count);
    size_t Inflate(unsigned char* buffer, size_t count);
    void ExpectEndOfData();
    void Complete();
    [[noreturn]] void FailInflate(int status) const;
    void EndStream();

    const EntryInfo& entry_;
    CompressedSource& source_;
    std::string password_;
    DWFPackage::ZipCipher cipher_;

    std::unique_ptr<unsigned char[]> input_;
    uint64_t consumed_ = 0;  // compressed bytes taken from the source
    uint64_t produced_ = 0;
    uint32_t crc_ = 0;

    z_stream stream_{};
    bool streamReady_ = false;
    bool streamEnded_ = false;
    bool started_ = false;
    bool complete_ = false;
    DWF::DwfError failure_;
};

}  // namespace DWFReader
