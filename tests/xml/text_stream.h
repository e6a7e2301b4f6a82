// An IStream over text in memory that behaves like a package entry stream: it cannot
// seek, may hand out fewer bytes than asked, and can be told to fail after some bytes.
#pragma once

#include "util/stream_base.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

// It lives on the stack of its test, so its count is not kept.
class TextStream : public DWFUtil::StreamBase {
public:
    explicit TextStream(std::string text, size_t chunk = 0x7FFFFFFF)
        : text_(std::move(text)), chunk_(chunk) {}

    // Every read after this many bytes fails.
    void FailAfter(size_t bytes) { failAfter_ = bytes; }
    int SeekCalls() const { return seekCalls_; }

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
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
        ++seekCalls_;
        return E_NOTIMPL;
    }

private:
    std::string text_;
    size_t chunk_;
    size_t position_ = 0;
    size_t failAfter_ = std::string::npos;
    int seekCalls_ = 0;
};
