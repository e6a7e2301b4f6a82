/*
 * Gives COM callers sequential reads of one entry: each stream keeps its own position and asks the
 * shared decompressor for the bytes there, with its references taken, used and dropped under the
 * package's decompressor lock.
 */
#include "package/child_stream.h"

#include "util/dwf_error.h"

#include <mutex>
#include <new>

namespace DWFReader {

using DWF::DwfResult;

ChildStream* ChildStream::Create(const DWFUtil::ObjectRef<FileDecompressor>& decompressor) {
    std::lock_guard<std::mutex> lock(decompressor->Package()->DecompressorLock());
    ChildStream* stream = new (std::nothrow) ChildStream(decompressor);
    if (stream == nullptr) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    return stream;
}

ChildStream::ChildStream(const DWFUtil::ObjectRef<FileDecompressor>& decompressor)
    : decompressor_(decompressor) {}

ChildStream::~ChildStream() {
    // The package outlives the lock held on it, should this be its last holder.
    const std::shared_ptr<const PackageHandle> package = decompressor_->Package();
    std::lock_guard<std::mutex> lock(package->DecompressorLock());
    // Dropped here by hand because the member's own destructor runs only after the lock has been
    // released.
    decompressor_ = nullptr;
}

HRESULT ChildStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && count != 0) return E_POINTER;
    size_t delivered = 0;
    try {
        std::lock_guard<std::mutex> lock(decompressor_->Package()->DecompressorLock());
        delivered = decompressor_->Read(buffer, position_, count);
    } catch (const DWF::DwfError& error) {
        // The position stays where it was, so a repeated read asks for the same bytes again.
        lastError_ = error;
        return DwfResult::ComCode(error.Code());
    }
    position_ += delivered;
    if (read != nullptr) *read = static_cast<ULONG>(delivered);
    return S_OK;
}

}  // namespace DWFReader
