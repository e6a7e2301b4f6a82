// A COM IStream over one entry of a package, read in order from its start: the bytes
// come from the entry's CFileDecompressor, shared with every other stream over the same
// entry. It only reads; Seek and the other operations answer E_NOTIMPL.
//
// A read that fails answers the COM failure code of the reader's result code, which
// LastError() keeps.
#pragma once

#include "package/file_decompressor.h"
#include "platform/com.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"

#include <cstdint>

namespace DWFReader {

class CChildStream : public IStream {
public:
    // A stream with one reference, positioned at the start of the entry. Throws
    // Out_Of_Memory_Error.
    static CChildStream* Create(const DWFUtil::ObjectRef<CFileDecompressor>& decompressor);

    DWF::DwfResult::Enum LastError() const { return lastError_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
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
    explicit CChildStream(const DWFUtil::ObjectRef<CFileDecompressor>& decompressor);
    virtual ~CChildStream();

    ULONG references_ = 1;
    uint64_t position_ = 0;
    DWFUtil::ObjectRef<CFileDecompressor> decompressor_;
    DWF::DwfResult::Enum lastError_ = DWF::DwfResult::Success;
};

}  // namespace DWFReader
