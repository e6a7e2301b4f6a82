// An IStream over a file on disk, opened by its path's wide form (its UTF-8 form where the
// system's file names are bytes). Bytes pass without newline translation.
#pragma once

#include "platform/com.h"
#include "util/string.h"

#include <cstdio>

namespace DWFUtil {

class FileIStream : public IStream {
public:
    enum Mode { ReadExisting = 1, CreateReadWrite = 2 };

    // A stream with one reference. When the file cannot be opened the stream still comes
    // back, without a file, and fails every transfer.
    static FileIStream* Create(const String& path, int mode);

    bool IsOpen() const { return file_ != nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override;

    // Offsets are 64-bit, so files beyond 2 GiB can be positioned exactly.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    explicit FileIStream(const String& path) : path_(path) {}
    virtual ~FileIStream();

    String path_;
    FILE* file_ = nullptr;
    ULONG references_ = 1;
};

// Opens a file for stdio by a path String: the wide form on Windows, UTF-8 elsewhere.
FILE* OpenFile(const String& path, const char* mode);

}  // namespace DWFUtil
