/*
 * Produces an entry's bytes slice by slice. Produce guards Step, which sets up the input on its
 * first run, then has each slice copied or inflated from a buffer that RefillInput tops up and
 * deciphers. The output count and CRC-32 are carried from slice to slice, and when the count
 * reaches the declared size, Complete checks the end of the data before that slice is returned.
 * Source, cipher and zlib state only move forward, so an instance reads its entry once, from front
 * to back.
 */
#include "package/entry_inflater.h"

#include <string>

#include "package/debug_output.h"
#include "package/zip_cipher.h"
#include "package/zip_format.h"
#include "util/dwf_error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace DWFReader {
namespace {

using DWF::DwfResult;
using namespace DWFPackage;

constexpr size_t kInputSize = 65536;

[[noreturn]] void FailBadPassword() {
    DebugOutput("Bad password\n");
    throw DWF::DwfError(DwfResult::Bad_Password_Error);
}

}  // namespace

// Start and Step take any method but kStored for deflate, so an entry has to pass here before it
// is inflated.
void EntryInflater::CheckSupported(const EntryInfo& entry) {
    const bool knownMethod = entry.method == kStored || entry.method == kDeflated;
    if (!knownMethod || (entry.flags & kStrongEncryption) != 0) {
        throw DWF::DwfError(
            DwfResult::Unsupported_File_Type_Error,
            "compression method " + std::to_string(entry.method) +
                ((entry.flags & kStrongEncryption) != 0 ? " with strong encryption" : ""));
    }
}

EntryInflater::EntryInflater(const EntryInfo& entry, CompressedSource& source, std::string password)
    : entry_(entry), source_(source), password_(std::move(password)) {}

EntryInflater::~EntryInflater() { EndStream(); }

size_t EntryInflater::Produce(unsigned char* buffer, size_t count) {
    if (failure_.Failed()) throw failure_;
    try {
        return Step(buffer, count);
    } catch (const DWF::DwfError& error) {
        // Kept so that later calls throw it again instead of going on with a half-advanced cipher
        // or stream.
        failure_ = error;
        EndStream();
        throw;
    }
}

size_t EntryInflater::Step(unsigned char* buffer, size_t count) {
    if (complete_) return 0;
    if (!started_) Start();
    size_t made = 0;
    const uint64_t left = entry_.uncompressedSize - produced_;
    if (left > 0) {
        // Capped at what the entry still owes: with 100 bytes left and a count of 4096, 100 are
        // asked for. Surplus data therefore never reaches the caller; ExpectEndOfData looks for
        // it.
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>({count, left, kMaxSlice}));
        made = entry_.method == kStored ? CopyStored(buffer, wanted) : Inflate(buffer, wanted);
        crc_ = static_cast<uint32_t>(crc32(crc_, buffer, static_cast<uInt>(made)));
        produced_ += made;
    }
    // Also true on the first call for an entry of declared size 0, which is checked like any other
    // and yields 0.
    if (produced_ == entry_.uncompressedSize) {
        Complete();
    } else if (made == 0 || streamEnded_) {
        throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                            "the data ends before the entry's declared size");
    }
    return made;
}

void EntryInflater::Start() {
    started_ = true;
    input_.reset(new (std::nothrow) unsigned char[kInputSize]);
    if (!input_) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    stream_.next_in = input_.get();
    stream_.avail_in = 0;
    if (entry_.IsEnciphered()) ReadEncryptionHeader();
    if (entry_.method == kStored) {
        // consumed_ is 12 after an encryption header and 0 otherwise: an enciphered entry with a
        // compressed size of 112 must declare 100 bytes of output.
        if (entry_.compressedSize - consumed_ != entry_.uncompressedSize) {
            throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                                "a stored entry whose two sizes differ");
        }
        return;
    }
    // Negative window bits select raw deflate, as ZIP entries carry no zlib header or trailer.
    const int status = inflateInit2(&stream_, -MAX_WBITS);
    if (status == Z_MEM_ERROR) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    if (status != Z_OK) throw DWF::DwfError(DwfResult::ZipLib_Error);
    streamReady_ = true;
}

// The 12 bytes in front of the data: random bytes, then a check byte that the right
// password deciphers to the high byte of the entry's time (when a data descriptor follows
// the data) or of its CRC-32.
void EntryInflater::ReadEncryptionHeader() {
    if (password_.empty()) FailBadPassword();
    if (entry_.compressedSize < kEncryptionHeaderSize)
        throw DWF::DwfError(DwfResult::Corrupt_File_Error, "the encryption header is cut short");
    unsigned char header[kEncryptionHeaderSize];
    size_t got = 0;
    // The source may deliver less than asked, so the header is gathered in a loop.
    while (got < sizeof header) {
        const size_t n = source_.Read(header + got, sizeof header - got);
        if (n == 0)
            throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                                "the encryption header is cut short");
        got += n;
    }
    consumed_ = sizeof header;
    cipher_ = DWFPackage::ZipCipher(password_);
    // The cipher's keys change with each byte deciphered, so the header has to go through cipher_
    // before the data does, though only its last byte is used.
    cipher_.Decipher(header, sizeof header);
    const uint32_t time = entry_.dosDateTime & 0xFFFF;
    // A time of 0x6B2A gives 0x6B; without a descriptor, a CRC of 0x89ABCDEF gives 0x89. One byte
    // lets about one wrong password in 256 through, which FailInflate allows for.
    const uint32_t check = (entry_.flags & kHasDataDescriptor) != 0 ? time >> 8 : entry_.crc >> 24;
    if (header[sizeof header - 1] != (check & 0xFF)) FailBadPassword();
}

void EntryInflater::RefillInput() {
    stream_.next_in = input_.get();
    stream_.avail_in = 0;
    const uint64_t left = entry_.compressedSize - consumed_;
    // Leaves avail_in at 0, which the callers take as the end of the compressed data.
    if (left == 0) return;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(left, kInputSize));
    const size_t n = source_.Read(input_.get(), wanted);
    // The file ends inside the entry.
    if (n == 0 || n > wanted)
        throw DWF::DwfError(DwfResult::Corrupt_File_Error, "the file ends inside the entry");
    consumed_ += n;
    if (entry_.IsEnciphered()) cipher_.Decipher(input_.get(), n);
    stream_.avail_in = static_cast<uInt>(n);
}

size_t EntryInflater::CopyStored(unsigned char* buffer, size_t count) {
    if (stream_.avail_in == 0) RefillInput();
    if (stream_.avail_in == 0)
        throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                            "the data ends before the entry's declared size");
    const size_t n = std::min<size_t>(count, stream_.avail_in);
    std::memcpy(buffer, stream_.next_in, n);
    stream_.next_in += n;
    stream_.avail_in -= static_cast<uInt>(n);
    return n;
}

// Some bytes, or none when the deflate stream has ended.
size_t EntryInflater::Inflate(unsigned char* buffer, size_t count) {
    // Loops because zlib can use up input, such as a block header, without giving output;
    // returning 0 then would look like the end of the data.
    stream_.next_out = buffer;
    stream_.avail_out = static_cast<uInt>(count);
    for (;;) {
        if (stream_.avail_in == 0) RefillInput();
        // Noted before the call, since inflate changes avail_in. Even without new input it is
        // called once more, because zlib may still hold output.
        const bool inputLeft = stream_.avail_in != 0;
        const int status = inflate(&stream_, Z_SYNC_FLUSH);
        const size_t made = count - stream_.avail_out;
        if (status == Z_STREAM_END) {
            streamEnded_ = true;
            return made;
        }
        // Z_BUF_ERROR only means that no progress was possible this time; missing input is told
        // apart below.
        if (status != Z_OK && status != Z_BUF_ERROR) FailInflate(status);
        if (made > 0) return made;
        if (!inputLeft)
            throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                                "the compressed data ends inside its stream");
    }
}

// The declared size has been produced: the deflate stream must end right here.
void EntryInflater::ExpectEndOfData() {
    // Room for one byte beyond the declared size: zlib can still read the end-of-stream code
    // without filling it, while a filled byte proves that the entry runs long.
    unsigned char extra = 0;
    while (!streamEnded_) {
        if (stream_.avail_in == 0) RefillInput();
        const bool inputLeft = stream_.avail_in != 0;
        stream_.next_out = &extra;
        stream_.avail_out = 1;
        const int status = inflate(&stream_, Z_SYNC_FLUSH);
        if (stream_.avail_out == 0)
            throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                                "the data runs past the entry's declared size");
        if (status == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            FailInflate(status);
        } else if (!inputLeft) {
            throw DWF::DwfError(DwfResult::Corrupt_File_Error,
                                "the compressed data ends inside its stream");
        }
    }
}

// complete_ is set last, so a failed check never leaves the entry marked complete. The input
// buffer is given up here, as later calls return 0 before they need it.
void EntryInflater::Complete() {
    if (entry_.method == kDeflated) ExpectEndOfData();
    if (crc_ != entry_.crc)
        throw DWF::DwfError(DwfResult::Corrupt_File_Error, "the CRC-32 does not match");
    EndStream();
    input_.reset();
    complete_ = true;
}

void EntryInflater::FailInflate(int status) const {
    if (status == Z_MEM_ERROR) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    // A wrong password that passed the check byte turns the data into noise, which zlib tends to
    // reject at once. produced_ grows only after a slice succeeds, so 0 means that no output was
    // ever accepted.
    if (status == Z_DATA_ERROR && entry_.IsEnciphered() && produced_ == 0) FailBadPassword();
    throw DWF::DwfError(DwfResult::ZipLib_Error, "the compressed data is not a deflate stream");
}

// Reached from the destructor, from a failure and from Complete; streamReady_ keeps inflateEnd to
// one call, and only after a successful inflateInit2.
void EntryInflater::EndStream() {
    if (!streamReady_) return;
    inflateEnd(&stream_);
    streamReady_ = false;
}

}  // namespace DWFReader
