// A COM IStream over one entry of a package, read in order from its start: the bytes
// come from the entry's FileDecompressor, shared with every other stream over the same
// entry. It only reads; Seek and the other operations answer E_NOTIMPL.
//
// A read that fails answers the COM failure code of the reader's result code, which
// LastError() keeps.
#pragma once

#include "package/file_decompressor.h"
#include "platform/com.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/stream_base.h"

#include <cstdint>

namespace DWFReader {

class ChildStream : public DWFUtil::StreamBase {
public:
    // A stream with one reference, positioned at the start of the entry. Throws
    // Out_Of_Memory_Error.
    static ChildStream* Create(const DWFUtil::ObjectRef<FileDecompressor>& decompressor);

    const DWF::DwfError& LastError() const { return lastError_; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;

private:
    explicit ChildStream(const DWFUtil::ObjectRef<FileDecompressor>& decompressor);
    ~ChildStream() override;

    uint64_t position_ = 0;
    DWFUtil::ObjectRef<FileDecompressor> decompressor_;
    DWF::DwfError lastError_;
};

}  // namespace DWFReader
