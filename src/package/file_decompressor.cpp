#include "package/file_decompressor.h"

#include "util/file_istream.h"

#include <algorithm>
#include <cstdio>
#include <new>

#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace DWFReader {

using DWF::DwfResult;

std::mutex& ReaderLock() {
    static std::mutex lock;
    return lock;
}

// The package file from an entry's compressed data on.
class PackageFileSource final : public CompressedSource {
public:
    explicit PackageFileSource(const DWFUtil::String& path) {
        file_ = DWFUtil::OpenFile(path, "rb");
        if (file_ == nullptr) throw DwfResult::FILE_OPEN_Error;
    }
    ~PackageFileSource() override { std::fclose(file_); }
    PackageFileSource(const PackageFileSource&) = delete;
    PackageFileSource& operator=(const PackageFileSource&) = delete;

    void Rewind(uint64_t dataOffset) {
#if defined(_WIN32)
        const bool moved = _fseeki64(file_, static_cast<__int64>(dataOffset), SEEK_SET) == 0;
#else
        const bool moved = fseeko(file_, static_cast<off_t>(dataOffset), SEEK_SET) == 0;
#endif
        if (!moved) throw DwfResult::File_Read_Error;
    }

    size_t Read(unsigned char* buffer, size_t capacity) override {
        const size_t n = std::fread(buffer, 1, capacity, file_);
        if (n == 0 && std::ferror(file_)) throw DwfResult::File_Read_Error;
        return n;
    }

private:
    FILE* file_ = nullptr;
};

CFileDecompressor::CFileDecompressor(const DWFUtil::String& packagePath, const EntryInfo& entry,
                                     uint64_t dataOffset, std::string password)
    : packagePath_(packagePath),
      entry_(entry),
      dataOffset_(dataOffset),
      password_(std::move(password)) {}

CFileDecompressor::~CFileDecompressor() = default;

size_t CFileDecompressor::Read(void* buffer, uint64_t offset, size_t count) {
    if (failure_ != DwfResult::Success) throw failure_;
    try {
        return ReadAt(static_cast<unsigned char*>(buffer), offset, count);
    } catch (DwfResult::Enum code) {
        failure_ = code;
        inflater_.reset();
        source_.reset();
        throw;
    }
}

size_t CFileDecompressor::ReadAt(unsigned char* buffer, uint64_t offset, size_t count) {
    if (count == 0 || offset >= entry_.uncompressedSize) return 0;
    if (!inflater_ || offset < inflater_->Produced()) Restart();
    // Bytes before the offset are inflated into the caller's buffer and dropped.
    while (inflater_->Produced() < offset) {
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

void CFileDecompressor::Restart() {
    inflater_.reset();
    if (!source_) {
        source_.reset(new (std::nothrow) PackageFileSource(packagePath_));
        if (!source_) throw DwfResult::Out_Of_Memory_Error;
    }
    source_->Rewind(dataOffset_);
    inflater_.reset(new (std::nothrow) EntryInflater(entry_, *source_, password_));
    if (!inflater_) throw DwfResult::Out_Of_Memory_Error;
}

}  // namespace DWFReader
