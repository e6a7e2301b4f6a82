#include "package/child_stream.h"

#include <mutex>
#include <new>

namespace DWFReader {

using DWF::DwfResult;

CChildStream* CChildStream::Create(const DWFUtil::ObjectRef<CFileDecompressor>& decompressor) {
    std::lock_guard<std::mutex> lock(ReaderLock());
    CChildStream* stream = new (std::nothrow) CChildStream(decompressor);
    if (stream == nullptr) throw DwfResult::Out_Of_Memory_Error;
    return stream;
}

CChildStream::CChildStream(const DWFUtil::ObjectRef<CFileDecompressor>& decompressor)
    : decompressor_(decompressor) {}

CChildStream::~CChildStream() {
    std::lock_guard<std::mutex> lock(ReaderLock());
    decompressor_ = nullptr;
}

HRESULT CChildStream::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream) ||
        IsEqualIID(riid, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CChildStream::AddRef() { return ++references_; }

ULONG CChildStream::Release() {
    const ULONG remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
}

HRESULT CChildStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && count != 0) return E_POINTER;
    size_t delivered = 0;
    try {
        std::lock_guard<std::mutex> lock(ReaderLock());
        delivered = decompressor_->Read(buffer, position_, count);
    } catch (DwfResult::Enum code) {
        lastError_ = code;
        return DwfResult::ComCode(code);
    }
    position_ += delivered;
    if (read != nullptr) *read = static_cast<ULONG>(delivered);
    return S_OK;
}

}  // namespace DWFReader
