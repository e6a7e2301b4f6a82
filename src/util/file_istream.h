// An IStream over a file on disk, opened by its path in UTF-16 on Windows (in UTF-8 where
// the system's file names are bytes). Bytes pass without newline translation.
#pragma once

#include "platform/com.h"
#include "util/stream_base.h"
#include "util/string.h"

#include <cstdio>

namespace DWFUtil {

class FileIStream : public StreamBase {
public:
    enum Mode { ReadExisting = 1, CreateReadWrite = 2 };

    // A stream with one reference. When the file cannot be opened the stream still comes
    // back, without a file, and fails every transfer.
    static FileIStream* Create(const String& path, int mode);

    bool IsOpen() const { return file_ != nullptr; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override;

    // Offsets are 64-bit, so files beyond 2 GiB can be positioned exactly.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override;

private:
    explicit FileIStream(const String& path) : path_(path) {}
    ~FileIStream() override;

    String path_;
    FILE* file_ = nullptr;
};

// Opens a file for stdio by a path String: in UTF-16 on Windows, UTF-8 elsewhere.
FILE* OpenFile(const String& path, const char* mode);
// Creates a new, empty file; false when it cannot, with errno EEXIST when the name is taken.
bool CreateNewFile(const String& path);

}  // namespace DWFUtil
