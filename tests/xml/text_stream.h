// An IStream over text in memory that behaves like a package entry stream: it cannot
// seek, may hand out fewer bytes than asked, and can be told to fail after some bytes.
#pragma once

#include "platform/com.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

class TextStream : public IStream {
public:
    explicit TextStream(std::string text, size_t chunk = 0x7FFFFFFF)
        : text_(std::move(text)), chunk_(chunk) {}

    // Every read after this many bytes fails.
    void FailAfter(size_t bytes) { failAfter_ = bytes; }
    int SeekCalls() const { return seekCalls_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        *read = 0;
        if (position_ >= failAfter_) return E_FAIL;
        const size_t take = std::min({size_t(count), chunk_, text_.size() - position_});
        std::memcpy(buffer, text_.data() + position_, take);
        position_ += take;
        *read = static_cast<ULONG>(take);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
        ++seekCalls_;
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
    std::string text_;
    size_t chunk_;
    size_t position_ = 0;
    size_t failAfter_ = std::string::npos;
    int seekCalls_ = 0;
};
