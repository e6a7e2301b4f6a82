// What the component's own IStreams share: a plain reference count, the interfaces they
// answer, and E_NOTIMPL for every operation a stream does not offer. A stream overrides
// Read, and Write and Seek when it has them.
#pragma once

#include "platform/com_object.h"

namespace DWFUtil {

class StreamBase : public Platform::ComObject<StreamBase, Platform::Counting::Plain, IStream> {
public:
    void* InterfaceFor(REFIID riid) {
        return Platform::Either<IStream>(this, riid,
                                         {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream});
    }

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

protected:
    // A new stream holds one reference, its creator's.
    StreamBase() = default;
    ~StreamBase() override = default;
};

}  // namespace DWFUtil
