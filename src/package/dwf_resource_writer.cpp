#include "package/dwf_writer.h"

#include <cerrno>
#include <utility>

namespace DWFWriter {

int DwfResourceWriter::Write(const char* data, size_t size) {
    if (size == 0) return 0;
    if (data == nullptr) return Fail(DWF::DwfResult::Invalid_Argument_Error, EINVAL);
    if (writer_.WriteBytes(data, size)) return 0;
    return Fail(writer_.LastError(), EIO);
}

// Keeps the first failure's reason, File_Write_Error when the writer gave none.
int DwfResourceWriter::Fail(DWF::DwfError reason, int errorNumber) {
    if (!failed_) {
        failed_ = true;
        error_ =
            reason.Failed() ? std::move(reason) : DWF::DwfError(DWF::DwfResult::File_Write_Error);
    }
    return errorNumber;
}

}  // namespace DWFWriter
