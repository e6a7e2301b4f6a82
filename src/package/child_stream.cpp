#include "package/child_stream.h"

#include "util/dwf_error.h"

#include <mutex>
#include <new>

namespace DWFReader {

using DWF::DwfResult;

CChildStream* CChildStream::Create(const DWFUtil::ObjectRef<CFileDecompressor>& decompressor) {
    std::lock_guard<std::mutex> lock(ReaderLock());
    CChildStream* stream = new (std::nothrow) CChildStream(decompressor);
    if (stream == nullptr) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    return stream;
}

CChildStream::CChildStream(const DWFUtil::ObjectRef<CFileDecompressor>& decompressor)
    : decompressor_(decompressor) {}

CChildStream::~CChildStream() {
    std::lock_guard<std::mutex> lock(ReaderLock());
    decompressor_ = nullptr;
}

HRESULT CChildStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && count != 0) return E_POINTER;
    size_t delivered = 0;
    try {
        std::lock_guard<std::mutex> lock(ReaderLock());
        delivered = decompressor_->Read(buffer, position_, count);
    } catch (const DWF::DwfError& error) {
        lastError_ = error;
        return DwfResult::ComCode(error.Code());
    }
    position_ += delivered;
    if (read != nullptr) *read = static_cast<ULONG>(delivered);
    return S_OK;
}

}  // namespace DWFReader
